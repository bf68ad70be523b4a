// A chat-log file's bytes, cut into lines as the reader cuts them; each line
// decoded and parsed. The shortcuts (vector UTF-8 check, the usual line's
// scan, parsing into a reused entry or into views, the per-read UTF-8 check,
// the meter's reading of time and message only, the code page 932 table, the
// JSON writer) must agree with the general paths.
#include <sstream>
#include <string>

#include "core/json_file.h"
#include "core/unicode.h"
#include "core/utf8_check.h"
#include "fuzz_support.h"
#include "ingest/cp932_decode.h"
#include "ingest/entry.h"
#include "ingest/line_scanner.h"
#include "ingest/line_splitter.h"

using namespace zolva;

namespace {

bool needs_json_escape(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Entry reused;
  EntryViewReader view_reader;  // one for all lines, as the log tool reads
  for (std::string_view raw : fuzz::split(fuzz::as_text(data, size), '\n')) {
    while (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    FUZZ_CHECK(utf8_is_well_formed(raw) == utf8_is_well_formed_portable(raw));
    std::string by_table, by_icu;
    const bool cp932 = decode_cp932(raw, by_table);
    FUZZ_CHECK(cp932 == decode_cp932_by_icu(raw, by_icu));
    FUZZ_CHECK(!cp932 || by_table == by_icu);
    const std::string text = decode_bytes(raw);
    FUZZ_CHECK(is_valid_utf8(text));
    const auto match = scan_entry_line(text);
    const auto general = scan_entry_line_general(text);
    FUZZ_CHECK(match.has_value() == general.has_value());
    FUZZ_CHECK(!match || (match->bracket_time == general->bracket_time && match->color == general->color &&
                          match->markup == general->markup));
    FUZZ_CHECK(!match || !match->plain || match->markup.find_first_of("<&") == std::string_view::npos);
    FUZZ_CHECK(!match || !match->tag_free || match->markup.find('<') == std::string_view::npos);
    FUZZ_CHECK(!match || !match->escape_free || (match->plain && !needs_json_escape(match->markup)));
    FUZZ_CHECK(!match || match->game_seconds < 0 ||
               parse_hms_seconds(match->bracket_time) == match->game_seconds);
    const auto entry = parse_entry_line(text);
    // The reader's shortcut must mean exactly the two steps.
    FUZZ_CHECK(parse_log_line(raw) == entry);
    FUZZ_CHECK(parse_log_line(raw, reused) == entry.has_value());
    FUZZ_CHECK(!entry || reused == *entry);
    // The meter's reading: the same time and message, nothing else.
    Entry time_and_message{"[x]", "#x", "x", 1};
    FUZZ_CHECK(parse_log_line(raw, time_and_message, EntryFields::time_and_message) == entry.has_value());
    FUZZ_CHECK(!entry || (time_and_message == Entry{entry->bracket_time, "", entry->message, std::nullopt}));
    EntryView view;
    FUZZ_CHECK(view_reader.parse(raw, false, utf8_is_well_formed(raw), view) == entry.has_value());
    FUZZ_CHECK(!entry || (view.bracket_time == entry->bracket_time && view.color == entry->color &&
                          view.message == entry->message && view.sec_of_day == entry->sec_of_day));
    // A view said to need no escape is copied as it is by the log tool.
    FUZZ_CHECK(!entry || !view.escape_free ||
               !(needs_json_escape(view.bracket_time) || needs_json_escape(view.color) ||
                 needs_json_escape(view.message)));
    if (!entry) continue;
    // The log tool writes the strings as JSON without checking them again.
    std::string json;
    append_valid_json_string(json, entry->message);
    FUZZ_CHECK(json == Json(entry->message).dump(-1, ' ', false, Json::error_handler_t::replace));
    std::string room(6 * entry->message.size() + 16, '\0');
    const char* end = put_valid_json_chars(room.data(), entry->message);
    FUZZ_CHECK(json == "\"" + room.substr(0, static_cast<std::size_t>(end - room.data())) + "\"");
    FUZZ_CHECK(is_valid_utf8(entry->message) && is_valid_utf8(entry->color));
    FUZZ_CHECK(entry->bracket_time.starts_with('[') && entry->bracket_time.ends_with(']'));
    // A line break inside a message can only come from a character reference.
    FUZZ_CHECK(entry->message.find('\n') == std::string::npos || raw.find('&') != std::string_view::npos);
    FUZZ_CHECK(trim(entry->message) == entry->message);
    FUZZ_CHECK(!entry->sec_of_day || *entry->sec_of_day >= 0);
  }
  // A line the reader calls UTF-8 without checking it must be so.
  std::istringstream in{std::string(fuzz::as_text(data, size))};
  for_each_checked_line(
      in, [](std::string_view line, bool, bool utf8) { FUZZ_CHECK(!utf8 || utf8_is_well_formed(line)); });
  return 0;
}
