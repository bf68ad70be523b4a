#pragma once
// One chat-log line and the pure functions that turn raw bytes into it.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace zolva {

struct Entry {
  std::string bracket_time;                // "[" .. first "]", as written
  std::string color;                       // colour attribute, lower-cased
  std::string message;                     // markup removed, references decoded, trimmed
  std::optional<std::int64_t> sec_of_day;  // absent unless the time reads 時/分/秒

  bool operator==(const Entry&) const = default;
};

// The line without a leading UTF-8 byte order mark. Inline: every line asks.
inline std::string_view without_bom(std::string_view raw) {
  if (raw.size() >= 3 && std::memcmp(raw.data(), "\xEF\xBB\xBF", 3) == 0) raw.remove_prefix(3);
  return raw;
}

// UTF-8 (BOM dropped) -> CP932 -> Shift_JIS -> UTF-8 with U+FFFD. Never fails.
std::string decode_bytes(std::string_view raw);

// Removes every "<...>" run (a "<", one or more non-">", a ">").
std::string strip_tags(std::string_view text);

// Seconds of the first "[ h時 m分 s秒 ]" in the text, or absent.
std::optional<std::int64_t> parse_hms_seconds(std::string_view bracket_text);

// One decoded line -> Entry, or absent when it carries no chat message.
std::optional<Entry> parse_entry_line(std::string_view line);

// parse_entry_line(decode_bytes(raw)), without copying a line that is
// already UTF-8: how the reader and the tools read every line of a file.
std::optional<Entry> parse_log_line(std::string_view raw);

// What a reader takes of each line. The meter reads only the time and the
// message: `time_and_message` leaves the colour empty and sec_of_day absent,
// sparing their work on every line.
enum class EntryFields { all, time_and_message };

// The same two into an existing entry, whose strings keep their capacity from
// line to line; false (the entry then holds anything) when there is no chat
// message.
bool parse_entry_line(std::string_view line, Entry& entry, EntryFields fields = EntryFields::all);
bool parse_log_line(std::string_view raw, Entry& entry, EntryFields fields = EntryFields::all);

// An entry's fields as views: into the line where a field is the line's own
// bytes unchanged (the usual case), else into the strings of a scratch entry.
// Valid while neither the line nor the scratch entry changes.
struct EntryView {
  std::string_view bracket_time;
  std::string_view color;
  std::string_view message;
  std::optional<std::int64_t> sec_of_day;
  // True when every field is known to hold no control character, '"' or
  // '\\': a JSON writer may copy them as they are. False says nothing.
  bool escape_free = false;
};

// parse_entry_line(line, entry), copying only the fields that differ from
// the line's bytes (into `scratch`); the same fields, as views.
bool parse_entry_line(std::string_view line, EntryView& view, Entry& scratch,
                      EntryFields fields = EntryFields::all);

// "ZolvaChatLog_YYYY_MM_DD.html" for a local calendar date.
std::string chat_log_file_name(int year, int month, int day);

// Today's file name by the local clock.
std::string today_chat_log_file_name();

}  // namespace zolva
