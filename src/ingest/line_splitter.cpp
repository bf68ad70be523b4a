/*
 * Turns a byte source, stream or C file, into lines and lines into chat entries. One read loop
 * feeds fixed-size blocks to a splitter, which hands lines to the caller's handler; the two
 * sources differ only in their read function, which returns a byte count, 0 at the end or -1 on
 * failure. Parsing takes a flag for lines that were cut short, and can yield either an owning
 * entry or views.
 */
#include "ingest/line_splitter.h"

#include <algorithm>
#include <cstdint>

#include "core/utf8_check.h"

namespace zolva {

// Moves a cut back only when it would split a sequence: with a three-byte character at offset 2,
// limit 4 gives 2, while limit 5 stays 5. Four continuation bytes in a row have no valid lead, so
// the limit stands.
std::size_t utf8_cut_point(std::string_view bytes, std::size_t limit) {
  limit = std::min(limit, bytes.size());
  // Walk back over at most three continuation bytes to the sequence's lead.
  std::size_t lead = limit;
  for (int back = 0; back < 4 && lead > 0; ++back) {
    const auto b = static_cast<unsigned char>(bytes[--lead]);
    if ((b & 0xC0) == 0x80) continue;
    const std::size_t need = b < 0x80             ? 1
                             : (b & 0xE0) == 0xC0 ? 2
                             : (b & 0xF0) == 0xE0 ? 3
                             : (b & 0xF8) == 0xF0 ? 4
                                                  : 1;
    return limit - lead < need ? lead : limit;
  }
  return limit;
}

std::optional<Entry> parse_log_line(std::string_view raw, bool cut) {
  Entry entry;
  if (!parse_log_line(raw, cut, entry)) return std::nullopt;
  return entry;
}

bool parse_log_line(std::string_view raw, bool cut, Entry& entry, EntryFields fields) {
  if (parse_log_line(raw, entry, fields)) return true;
  if (!cut) return false;
  // The cut took the message's closing tag with it: close it where the cut fell.
  std::string closed;
  closed.reserve(raw.size() + 7);
  closed.append(raw);
  closed.append("</font>");
  if (!parse_log_line(closed, entry, fields)) return false;
  // Only a repaired message gets the mark; a cut line whose closing tag survived has already
  // returned above.
  entry.message.append(kCutLineMark);
  return true;
}

namespace {

using line_reading::kReadStep;

template <class Read>
bool split_all(Read&& read, const LineHandler& on_line) {
  ReadBuffer buffer(kReadStep);
  LineSplitter splitter;
  while (true) {
    const long long got = read(buffer.data(), buffer.size());
    // A failed read skips finish, though lines already handed to the handler stay delivered.
    if (got < 0) return false;
    if (got == 0) break;
    splitter.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)), on_line);
  }
  splitter.finish(on_line);
  return true;
}

}  // namespace

namespace line_reading {

long long read_stream(std::istream& in, char* data, std::size_t size) {
  in.read(data, static_cast<std::streamsize>(size));
  // Reaching the end sets eof and fail but not bad, so a short last block still counts.
  if (in.bad()) return -1;
  return static_cast<long long>(in.gcount());
}

long long read_file(std::FILE* in, char* data, std::size_t size) {
  const std::size_t got = std::fread(data, 1, size, in);
  if (got == 0 && std::ferror(in)) return -1;
  return static_cast<long long>(got);
}

}  // namespace line_reading

using line_reading::read_file;
using line_reading::read_stream;

bool for_each_line(std::istream& in, const LineHandler& on_line) {
  return split_all([&in](char* data, std::size_t size) { return read_stream(in, data, size); }, on_line);
}

bool for_each_line(std::FILE* in, const LineHandler& on_line) {
  return split_all([in](char* data, std::size_t size) { return read_file(in, data, size); }, on_line);
}

bool for_each_checked_line(std::istream& in, const CheckedLineHandler& on_line) {
  return for_each_checked_line_direct(in, on_line);
}

bool for_each_checked_line(std::FILE* in, const CheckedLineHandler& on_line) {
  return for_each_checked_line_direct(in, on_line);
}

bool EntryViewReader::parse(std::string_view raw, bool cut, bool utf8, EntryView& view) {
  if (!cut) {
    const std::string_view body = without_bom(raw);
    if (utf8 || utf8_is_well_formed(body)) return parse_entry_line(body, view, scratch_, fields_);
  }
  // Other encodings and cut lines: through the entry.
  if (!parse_log_line(raw, cut, scratch_, fields_)) return false;
  // These views point into scratch_, so the next parse may overwrite them; escape_free stays
  // false, which promises nothing.
  view = EntryView{scratch_.bracket_time, scratch_.color, scratch_.message, scratch_.sec_of_day};
  return true;
}

}  // namespace zolva
