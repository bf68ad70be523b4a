// Chat-log lines: the time, colour and message of one line, and file names.
#include "ingest/entry.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/clock.h"
#include "core/html_entities.h"
#include "core/unicode.h"
#include "ingest/game_time.h"
#include "ingest/line_scanner.h"

namespace zolva {
namespace {

// One or more decimal digits of any script at s[i]: their value, and the end
// in `end`. Absent when there is no digit or the value leaves int64.
std::optional<std::int64_t> read_number(std::string_view s, std::size_t i, std::size_t& end, bool& overflow) {
  std::int64_t value = 0;
  bool any = false;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // No decimal digit lies in U+3000..U+9FFF (lead bytes E3..E9), so the
    // time's units end a number without being decoded.
    if (b < 0x80 ? (b < '0' || b > '9') : (b >= 0xE3 && b <= 0xE9)) break;
    std::size_t j = i + 1;
    int d = b - '0';
    if (b >= 0x80) {
      j = i;
      d = digit_value(next_code_point(s, j));
      if (d < 0) break;
    }
    if (value > (std::numeric_limits<std::int64_t>::max() - d) / 10) overflow = true;
    if (!overflow) value = value * 10 + d;
    any = true;
    i = j;
  }
  end = i;
  if (!any) return std::nullopt;
  return value;
}

// trim() for the message: the same white space, found from the ends without
// walking the whole message.
[[gnu::always_inline]] inline std::string_view trim_message(std::string_view s) {
  const std::size_t begin = skip_spaces(s, 0);
  std::size_t end = s.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    const auto lead = static_cast<unsigned char>(s[start]);
    if (lead >= 0x80 && lead != 0xC2 && (lead < 0xE1 || lead > 0xE3)) break;  // as in skip_spaces()
    if (lead == 0xE3) {                                                       // kana: the one space is U+3000
      if (end - start != 3 || static_cast<unsigned char>(s[start + 1]) != 0x80 ||
          static_cast<unsigned char>(s[start + 2]) != 0x80)
        break;
      end = start;
      continue;
    }
    std::size_t next = start;
    if (!is_space(next_code_point(s, next)) || next != end) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

bool expect(std::string_view s, std::size_t& i, std::string_view word) {
  if (s.substr(i, word.size()) != word) return false;
  i += word.size();
  return true;
}

}  // namespace

std::string strip_tags(std::string_view text) {
  const std::size_t n = text.size();
  const void* first = std::memchr(text.data(), '<', n);
  if (!first) return std::string(text);
  std::string out;
  out.reserve(n);
  std::size_t i = 0;
  while (i < n) {
    const void* hit = std::memchr(text.data() + i, '<', n - i);
    if (!hit) break;
    const std::size_t lt = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    const void* close = lt + 1 < n ? std::memchr(text.data() + lt + 1, '>', n - lt - 1) : nullptr;
    if (!close) break;  // no tag can end any more
    const std::size_t gt = static_cast<std::size_t>(static_cast<const char*>(close) - text.data());
    if (gt == lt + 1) {  // "<>" is no tag; its ">" may still not start one
      out.append(text.substr(i, gt - i));
      i = gt;
      continue;
    }
    out.append(text.substr(i, lt - i));
    i = gt + 1;
  }
  out.append(text.substr(i));
  return out;
}

namespace {

// "[ 12時 34分 56秒 ]" as the game writes it: ASCII digits and spaces only.
// True with the seconds when the whole text has that shape; false sends it
// to the general reading, which gives the same answer wherever this one does.
bool usual_hms(std::string_view text, std::int64_t& seconds) {
  if (text.size() == kGameTimeBytes && game_time_seconds(text.data(), seconds)) return true;
  static constexpr std::string_view kUnits[3] = {"\xE6\x99\x82", "\xE5\x88\x86", "\xE7\xA7\x92"};
  const std::size_t n = text.size();
  if (n == 0 || text[0] != '[') return false;
  std::size_t i = 1;
  std::int64_t total = 0;
  for (const std::string_view unit : kUnits) {
    while (i < n && text[i] == ' ') ++i;
    std::int64_t value = 0;
    const std::size_t digits = i;
    while (i < n && text[i] >= '0' && text[i] <= '9' && i - digits < 9)
      value = value * 10 + (text[i++] - '0');
    if (i == digits || i - digits >= 9) return false;  // none, or more than the shortcut reads
    while (i < n && text[i] == ' ') ++i;
    if (i + 3 > n || std::memcmp(text.data() + i, unit.data(), 3) != 0) return false;
    i += 3;
    total = total * 60 + value;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i + 1 != n || text[i] != ']') return false;
  seconds = total;
  return true;
}

}  // namespace

std::optional<std::int64_t> parse_hms_seconds(std::string_view text) {
  if (std::int64_t seconds = 0; usual_hms(text, seconds)) return seconds;
  static constexpr std::string_view kHour = "\xE6\x99\x82";    // 時
  static constexpr std::string_view kMinute = "\xE5\x88\x86";  // 分
  static constexpr std::string_view kSecond = "\xE7\xA7\x92";  // 秒
  std::size_t from = 0;
  while (from < text.size()) {
    const void* hit = std::memchr(text.data() + from, '[', text.size() - from);
    if (!hit) break;
    const std::size_t open = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    from = open + 1;
    // Every failure below stops at a character that is no "[", so the
    // attempts never rescan each other's text.
    std::size_t i = skip_spaces(text, open + 1);
    bool overflow = false;
    std::int64_t parts[3];
    const std::string_view units[3] = {kHour, kMinute, kSecond};
    bool ok = true;
    for (int k = 0; k < 3 && ok; ++k) {
      std::size_t end = i;
      const auto value = read_number(text, i, end, overflow);
      if (!value) {
        ok = false;
        break;
      }
      parts[k] = *value;
      i = skip_spaces(text, end);
      ok = expect(text, i, units[k]);
      i = skip_spaces(text, i);
    }
    if (!ok || i >= text.size() || text[i] != ']') continue;
    // Values past int64 cannot be held; such a time counts as unreadable.
    if (overflow) return std::nullopt;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    if (parts[0] > kMax / 3600) return std::nullopt;
    const std::int64_t h = parts[0] * 3600;
    if (parts[1] > (kMax - h) / 60) return std::nullopt;
    const std::int64_t hm = h + parts[1] * 60;
    if (parts[2] > kMax - hm) return std::nullopt;
    return hm + parts[2];
  }
  return std::nullopt;
}

std::optional<Entry> parse_entry_line(std::string_view line) {
  Entry entry;
  if (!parse_entry_line(line, entry)) return std::nullopt;
  return entry;
}

namespace {

// ASCII without upper-case letters: what assign_lower() leaves as it is.
// `escapes` is set when it holds a control character, '"' or '\\'.
bool lower_ascii(std::string_view s, bool& escapes) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80 || (c >= 'A' && c <= 'Z')) return false;
    if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') escapes = true;
  }
  return true;
}

}  // namespace

bool parse_entry_line(std::string_view line, EntryView& view, Entry& scratch, EntryFields fields) {
  const auto match = scan_entry_line(line);
  if (!match) return false;
  const bool all = fields == EntryFields::all;
  view.bracket_time = match->bracket_time;
  bool escapes = !match->escape_free;
  if (!all) {
    view.color = {};
  } else if (lower_ascii(match->color, escapes)) {
    view.color = match->color;
  } else {
    escapes = true;
    assign_lower(scratch.color, match->color);
    view.color = scratch.color;
  }
  const std::string_view markup = match->markup;
  const bool tags = !match->tag_free && markup.find('<') != std::string_view::npos;
  if (match->plain || (!tags && markup.find('&') == std::string_view::npos)) {
    view.message = trim_message(markup);
  } else {
    // References without tags (the usual case) decode straight into the
    // scratch string: no string of its own for the line.
    if (tags) {
      decode_html_entities(strip_tags(markup), scratch.message);
    } else {
      decode_html_entities(markup, scratch.message);
    }
    view.message = trim_message(scratch.message);
  }
  if (!all) {
    view.sec_of_day = std::nullopt;
  } else if (match->game_seconds >= 0) {
    view.sec_of_day = match->game_seconds;  // the time is the game's form: digits, spaces and units
  } else {
    view.sec_of_day = parse_hms_seconds(view.bracket_time);
    escapes = true;
  }
  view.escape_free = all && !escapes;
  return true;
}

bool parse_entry_line(std::string_view line, Entry& entry, EntryFields fields) {
  EntryView view;
  if (!parse_entry_line(line, view, entry, fields)) return false;
  // A view of the entry's own string is that string already.
  const auto take = [](std::string& field, std::string_view part) {
    if (part.data() != field.data() || part.size() != field.size()) field.assign(part);
  };
  take(entry.bracket_time, view.bracket_time);
  take(entry.color, view.color);
  take(entry.message, view.message);
  entry.sec_of_day = view.sec_of_day;
  return true;
}

std::string chat_log_file_name(int year, int month, int day) {
  char name[64];
  std::snprintf(name, sizeof name, "ZolvaChatLog_%04d_%02d_%02d.html", year, month, day);
  return name;
}

std::string today_chat_log_file_name() {
  const LocalDateTime now = local_now();
  return chat_log_file_name(now.year, now.month, now.day);
}

}  // namespace zolva
