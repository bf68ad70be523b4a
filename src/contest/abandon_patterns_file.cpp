/*
 * Brings keywords and chat messages into one comparable form, and creates the pattern file from a
 * template when it is absent. The monitor's reload() passes keywords through
 * normalize_match_text(), while its message lookup uses match_text_of(), which takes a cheap path
 * for plain lines and falls back to the former for the rest. Both paths must give the same form,
 * or a keyword would stop matching the lines that hold it.
 */
#include "contest/abandon_patterns_file.h"

#include <unicode/normalizer2.h>

#include <exception>
#include <system_error>

#include "core/app_paths.h"
#include "core/json_file.h"
#include "core/unicode.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

// True when nfkc(text) would return text unchanged. Checked on the UTF-8 as
// it stands, which is far cheaper than normalizing: most chat is already in
// the form (ill-formed bytes never are, as normalizing replaces them).
bool already_nfkc(std::string_view text) {
  if (!is_valid_utf8(text)) return false;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* norm = icu::Normalizer2::getNFKCInstance(status);
  // An ICU failure counts as not normalized, so the caller simply takes the nfkc() path.
  if (U_FAILURE(status)) return false;
  const bool normalized =
      norm->isNormalizedUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status);
  return U_SUCCESS(status) && normalized;
}

}  // namespace

// The result views either `text` or `buffer`, so it lasts only as long as both stay untouched; the
// next call with the same buffer clears it. `text` must not point into `buffer`.
std::string_view match_text_of(std::string_view text, std::string& buffer) {
  buffer.clear();
  bool changed = false;
  const bool plain = for_each_plain_char(text, [&](char32_t form, std::string_view bytes) {
    if (form == U' ') {
      changed = true;
    } else if (form < 0x80) {
      // An ASCII form written in more than one byte was full-width: "Ａ 山" becomes "A山", changed by
      // both the letter and the space.
      changed = changed || bytes.size() > 1;
      buffer += static_cast<char>(form);
    } else {
      // The written bytes serve as the form here, because the only characters a plain line alters
      // turn into ASCII.
      buffer.append(bytes);
    }
  });
  if (!plain) {
    // The scan may have stopped midway, so its partial buffer is replaced whole.
    buffer = normalize_match_text(text);
    return buffer;
  }
  return changed ? std::string_view(buffer) : text;
}

std::string normalize_match_text(std::string_view text) {
  if (already_nfkc(text)) return remove_spaces(text);
  // Spaces go last because normalizing can produce them: U+00A8 becomes a space followed by
  // U+0308.
  return remove_spaces(nfkc(text));
}

fs::path get_abandon_patterns_path() { return get_app_base_dir() / ABANDON_PATTERNS_FILE; }

std::string abandon_patterns_template_text() {
  Json doc = Json::object();
  doc["description"] =
      "Edit map_logs and patterns with real Zolva logs. Pattern is confirmed when first 3 maps match "
      "uniquely.";
  Json map_logs = Json::object();
  for (const char* key : {"MAP01", "MAP02", "MAP03"})
    map_logs[key] = Json::array({std::string("<") + key + " log keyword>"});
  doc["map_logs"] = std::move(map_logs);

  // The six orders of three maps; Pattern07 to Pattern10 repeat the first four.
  static const char* const kOrders[][3] = {
      {"MAP01", "MAP02", "MAP03"}, {"MAP01", "MAP03", "MAP02"}, {"MAP02", "MAP01", "MAP03"},
      {"MAP02", "MAP03", "MAP01"}, {"MAP03", "MAP01", "MAP02"}, {"MAP03", "MAP02", "MAP01"},
  };
  Json patterns = Json::array();
  for (int i = 0; i < 10; ++i) {
    const auto& order = kOrders[i % 6];
    Json pattern = Json::object();
    // Pads to two digits: i = 8 gives "Pattern09", i = 9 gives "Pattern10".
    pattern["name"] = (i + 1 < 10 ? "Pattern0" : "Pattern") + std::to_string(i + 1);
    pattern["maps"] = Json::array({order[0], order[1], order[2]});
    patterns.push_back(std::move(pattern));
  }
  doc["patterns"] = std::move(patterns);
  return dump_json_text(doc);
}

bool ensure_abandon_patterns_file(const fs::path& path) {
  std::error_code ec;
  // Whatever already has the name is left alone, so a user's edits survive; whether it is usable
  // is judged when it is loaded.
  if (fs::exists(path, ec)) return true;
  try {
    write_file_atomic(path, abandon_patterns_template_text());
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool ensure_abandon_patterns_file() { return ensure_abandon_patterns_file(get_abandon_patterns_path()); }

}  // namespace zolva
