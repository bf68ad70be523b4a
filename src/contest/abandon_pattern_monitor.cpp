#include "contest/abandon_pattern_monitor.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <variant>

#include "contest/abandon_patterns_file.h"
#include "core/json_file.h"
#include "core/json_read.h"
#include "core/unicode.h"

namespace zolva {

namespace {

// Text form of a keyword value: strings as written, null as nothing, other
// values as their compact JSON.
std::string keyword_text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  // Non-ASCII text stays as UTF-8, and the replace handler puts a substitute character for invalid
  // bytes where dump would otherwise throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Null and blank values add nothing: the elements " A ", null and 12 give the keywords A and 12.
void add_keyword(std::vector<std::string>& keywords, const Json& value) {
  const std::string text = keyword_text(value);
  const std::string_view trimmed = trim(text);
  if (!trimmed.empty()) keywords.emplace_back(trimmed);
}

// Goes through u8string so that the name is UTF-8 on every platform, as the messages it is put
// into are.
std::string file_name_text(const std::filesystem::path& path) {
  const std::u8string name = path.filename().u8string();
  return std::string(name.begin(), name.end());
}

// Line and column (both from 1, the column in characters as an editor counts
// them) of the character ending at the 1-based byte offset `byte`.
std::pair<std::size_t, std::size_t> text_place(std::string_view bytes, std::size_t byte) {
  const std::size_t end = std::min(byte == 0 ? 0 : byte - 1, bytes.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column;  // continuation bytes belong to the character before
    }
  }
  return {line, column};
}

// Why bytes that the strict reader refused are no JSON document: the first
// syntax error's place, or nesting past the limit. Reads without building
// values, so a hostile document costs no recursion.
class WhyNotJson : public nlohmann::json_sax<Json> {
 public:
  // Counted from 1 and including a leading byte-order mark; stays empty when no syntax error was
  // met.
  std::optional<std::size_t> error_byte;
  bool too_deep = false;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }
  // Returning false ends the parse, so the place kept is that of the first error.
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    error_byte = position;
    return false;
  }

 private:
  // A depth of exactly kMaxJsonDepth still passes; one level more sets the flag and stops the
  // parse.
  bool enter() {
    if (++depth_ > kMaxJsonDepth) too_deep = true;
    return !too_deep;
  }
  bool leave() {
    --depth_;
    return true;
  }
  std::size_t depth_ = 0;
};

// The document, or why it is no pattern file.
std::variant<Json, std::string> parse_patterns(const std::filesystem::path& path) {
  const std::string name = file_name_text(path);
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (st.type() == std::filesystem::file_type::not_found) return name + " がありません";
  // A device or a pipe would be read without end (/dev/zero never stops).
  if (!ec && !std::filesystem::is_regular_file(st)) return name + " は通常のファイルではありません";
  // A size that cannot be had is passed over here and left to the read below. The limit itself is
  // allowed: 64 << 20 is 67108864 bytes, and one more is refused.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > kMaxPatternFileBytes) return name + " が大きすぎます";
  const std::optional<std::string> bytes = read_file_bytes(path);
  if (!bytes) return name + " を読み込めません";
  std::optional<Json> doc = parse_json_strict(*bytes);
  if (!doc) {
    // The parser skips one leading mark itself, as the reader does; places
    // are counted as an editor shows them, without the mark.
    const std::string_view all(*bytes);
    const std::size_t mark = all.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    WhyNotJson why;
    // Only what the handler recorded counts, so both the result and an exception are ignored.
    try {
      Json::sax_parse(all.begin(), all.end(), &why);
    } catch (const std::exception&) {
    }
    if (why.too_deep) return name + " の入れ子が深すぎます";
    if (why.error_byte) {
      // With a mark, an error at byte 8 becomes byte 5 of the text after it; a place inside the
      // mark becomes 1.
      const std::size_t at = *why.error_byte > mark ? *why.error_byte - mark : 1;
      const auto [line, column] = text_place(all.substr(mark), at);
      return name + " の" + std::to_string(line) + "行" + std::to_string(column) +
             "列目でJSONの書式が正しくありません";
    }
    // Left for a document the strict reader refuses although this pass records neither a syntax
    // error nor too much depth.
    return name + " はJSONとして読めません";
  }
  if (!doc->is_object()) return name + " の最上位がJSONオブジェクトではありません";
  // A file without map_logs is accepted and loads as no maps at all; only a value of another type
  // is refused.
  const auto it = doc->find("map_logs");
  if (it != doc->end() && !it->is_object()) return name + " の map_logs がJSONオブジェクトではありません";
  return *std::move(doc);
}

std::string hms(const LocalDateTime& t) {
  char buf[16];
  // The remainders bound the length: even negative fields take three characters each, so 12 bytes
  // with the terminator at most.
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

}  // namespace

AbandonPatternMonitor::AbandonPatternMonitor() : AbandonPatternMonitor(get_abandon_patterns_path()) {}

AbandonPatternMonitor::AbandonPatternMonitor(std::filesystem::path patterns_path)
    : patterns_path_(std::move(patterns_path)) {
  // A failed load does not throw here; it shows in has_loaded() and last_load_error().
  reload();
}

bool AbandonPatternMonitor::reload() {
  ensure_abandon_patterns_file(patterns_path_);
  std::variant<Json, std::string> parsed = parse_patterns(patterns_path_);
  if (auto* why = std::get_if<std::string>(&parsed)) {
    last_load_error_ = std::move(*why);
    return false;
  }
  const Json& doc = std::get<Json>(parsed);

  MapLogs loaded;
  std::unordered_map<std::string, std::size_t> place;  // trimmed key -> its entry in loaded
  const auto it = doc.find("map_logs");
  if (it != doc.end()) {
    for (const auto& [name, value] : it->items()) {
      std::vector<std::string> keywords;
      if (value.is_array()) {
        for (const Json& element : value) add_keyword(keywords, element);
      } else {
        add_keyword(keywords, value);
      }
      if (keywords.empty()) continue;
      std::string key(trim(name));
      const auto [same, fresh] = place.emplace(key, loaded.size());
      if (!fresh) {
        loaded[same->second].second = std::move(keywords);  // the later keywords, the earlier place
      } else {
        loaded.emplace_back(std::move(key), std::move(keywords));
      }
    }
  }

  std::vector<std::vector<std::string>> forms;
  forms.reserve(loaded.size());
  for (const auto& [key, keywords] : loaded) {
    std::vector<std::string>& f = forms.emplace_back();
    for (const std::string& keyword : keywords) {
      std::string form = normalize_match_text(keyword);
      if (!form.empty()) f.push_back(std::move(form));
    }
  }
  std::vector<bool> starts(0x10000);
  for (const std::vector<std::string>& f : forms) {
    for (const std::string& form : f) {
      std::size_t at = 0;
      const char32_t first = next_code_point(form, at);
      if (first < starts.size()) starts[first] = true;
    }
  }
  map_logs_ = std::move(loaded);
  match_forms_ = std::move(forms);
  form_starts_ = std::move(starts);
  has_loaded_ = true;
  last_load_error_.clear();
  return true;
}

bool AbandonPatternMonitor::is_active_time(const LocalDateTime& now) {
  // Sunday is 6 here, and the hour test covers 22:00:00 to 22:59:59.
  return now.weekday == 6 && now.hour == 22;
}

void AbandonPatternMonitor::reset_day(const Date& day) {
  // Storing the date keeps the next feed() of the same day from clearing the lists again.
  last_active_date_ = day;
  observed_.clear();
  detected_logs_.clear();
}

std::optional<std::string> AbandonPatternMonitor::map_from_message(std::string_view message) const {
  // A plain line's form is its characters' forms, so a keyword it holds
  // starts with one of them.
  bool may_hold = false;
  const bool plain = for_each_plain_char(
      message, [&](char32_t c, std::string_view) { may_hold = may_hold || form_starts_[c]; });
  if (plain && !may_hold) return std::nullopt;
  const std::string_view text = match_text_of(message, match_buffer_);
  for (std::size_t i = 0; i < map_logs_.size(); ++i) {
    for (const std::string& form : match_forms_[i]) {
      if (text.find(form) != std::string::npos) return map_logs_[i].first;
    }
  }
  return std::nullopt;
}

bool AbandonPatternMonitor::feed(std::string_view message, std::optional<LocalDateTime> now) {
  const LocalDateTime t = now ? *now : local_now();
  // Leaves before the day is touched, so one Sunday's records stay readable until a later contest
  // hour.
  if (!is_active_time(t)) return false;
  if (last_active_date_ != date_of(t)) reset_day(date_of(t));
  const std::optional<std::string> key = map_from_message(message);
  if (!key || key->empty()) return false;
  // Both lists grow together, one entry each, and a map named again is recorded again. The line
  // quotes the message as it came, not its comparison form: 22:05:09 [MAP01] and then the text.
  observed_.push_back(*key);
  std::string line = hms(t);
  line += " [";
  line += *key;
  line += "] ";
  line += message;
  detected_logs_.push_back(std::move(line));
  return true;
}

}  // namespace zolva
