#include "tasks/task_progress_file.h"

#include <unicode/uchar.h>

#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/app_paths.h"
#include "core/failure_log.h"
#include "core/json_read.h"
#include "core/os.h"
#include "core/path_utf8.h"
#include "core/unicode.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

bool is_letter(char32_t cp) { return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & U_GC_L_MASK) != 0; }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Windows opens the device instead of a file for these names, whatever the
// extension.
bool is_reserved_device_stem(std::string_view stem) {
  std::string base;
  for (char c : stem.substr(0, stem.find('.'))) base.push_back(ascii_upper(c));
  static constexpr std::string_view kFixed[] = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view r : kFixed) {
    if (base == r) return true;
  }
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '0' &&
         base[3] <= '9';
}

// File names end at 255 bytes. Stems up to this length have always worked
// and keep their files; the rest leaves room for ".json.broken.999".
constexpr std::size_t kMaxStemBytes = 238;

Json remove_ids(Json map, const std::set<std::string>& ids, bool& removed) {
  for (const std::string& id : ids) removed |= map.erase(id) > 0;
  return map;
}

}  // namespace

fs::path get_task_state_dir() { return get_app_base_dir() / "task_checks"; }

std::string normalize_char_filename(std::string_view name) {
  const std::string_view t = trim(name);
  std::string out;
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t start = i;
    const char32_t cp = next_code_point(t, i);
    if (cp == '_' || cp == '-' || cp == '.' || digit_value(cp) >= 0 || (cp != 0xFFFD && is_letter(cp))) {
      out.append(t.substr(start, i - start));
    } else {
      out.push_back('_');
    }
  }
  if (out.empty()) return "unknown";
  if (is_reserved_device_stem(out)) out = "_" + out;
  if (out.size() > kMaxStemBytes) {
    // "~" never comes out of the mapping above, so a cut name cannot meet a
    // whole one, and the hash of the whole name keeps two long names apart.
    char tail[24];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(stable_hash(t)));
    std::size_t keep = kMaxStemBytes - std::char_traits<char>::length(tail);
    while (keep > 0 && (static_cast<unsigned char>(out[keep]) & 0xC0) == 0x80) --keep;  // whole characters
    out.resize(keep);
    out += tail;
  }
  return out;
}

fs::path task_progress_path(std::string_view character) {
  return get_task_state_dir() / path_from_utf8(normalize_char_filename(character) + ".json");
}

std::optional<Json> progress_map_of(const Json& document) {
  if (!document.is_object()) return std::nullopt;
  const auto it = document.find("progress");
  if (it == document.end()) return document;
  if (!it->is_object()) return std::nullopt;
  return *it;
}

Json load_task_progress_file(std::string_view character) {
  try {
    const JsonFileRead r = read_json_file(task_progress_path(character));
    if (r.state != JsonFileState::ok) return Json::object();
    return progress_map_of(r.value).value_or(Json::object());
  } catch (...) {
    report_current_exception("load task progress");
    return Json::object();
  }
}

namespace {

Json wrapped_document(Json character, const LocalDateTime& now, Json progress) {
  Json doc = Json::object();
  doc["character"] = std::move(character);
  doc["updated_at"] = format_local_timestamp(now);
  doc["progress"] = std::move(progress);
  return doc;
}

}  // namespace

void save_task_progress_file(std::string_view character, const Json& progress, const LocalDateTime& now) {
  const fs::path path = task_progress_path(character);
  const JsonFileRead current = read_json_file(path);
  if (current.state == JsonFileState::unreadable) {
    throw std::runtime_error("cannot read " + path.string());
  }
  const bool unusable = current.state == JsonFileState::invalid ||
                        (current.state == JsonFileState::ok && !progress_map_of(current.value));
  // Weeks of counts may sit in a file that a hand edit broke: keep it.
  if (unusable && !keep_aside(path)) throw std::runtime_error("cannot keep " + path.string() + " aside");
  write_file_atomic(path, dump_json_text(wrapped_document(std::string(character), now, progress)));
}

int remove_task_progress_from_files(const std::set<std::string>& ids, const LocalDateTime& now) {
  const fs::path dir = get_task_state_dir();
  std::error_code ec;
  if (ids.empty()) return 0;
  // List first: rewriting creates and renames files in the same folder.
  std::vector<os::FolderEntry> entries;
  os::list_folder(dir, entries, ec);
  std::vector<fs::path> files;
  for (const os::FolderEntry& e : entries) {
    if (e.regular_file && e.path.filename().u8string().ends_with(u8".json")) files.push_back(e.path);
  }
  int rewritten = 0;
  for (const fs::path& path : files) {
    try {
      const JsonFileRead r = read_json_file(path);
      if (r.state != JsonFileState::ok) continue;
      const auto map = progress_map_of(r.value);
      if (!map) continue;
      bool removed = false;
      Json kept = remove_ids(*map, ids, removed);
      if (!removed) continue;
      const auto who = r.value.find("character");
      Json character = who != r.value.end() ? *who : Json("");
      write_file_atomic(path, dump_json_text(wrapped_document(std::move(character), now, std::move(kept))));
      ++rewritten;
    } catch (...) {
      report_current_exception("clean task progress file");
      // One bad file must not stop the others from being cleaned.
    }
  }
  return rewritten;
}

}  // namespace zolva
