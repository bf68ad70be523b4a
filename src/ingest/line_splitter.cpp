#include "ingest/line_splitter.h"

#include <algorithm>

namespace zolva {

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

bool parse_log_line(std::string_view raw, bool cut, Entry& entry) {
  if (parse_log_line(raw, entry)) return true;
  if (!cut) return false;
  // The cut took the message's closing tag with it: close it where the cut fell.
  std::string closed;
  closed.reserve(raw.size() + 7);
  closed.append(raw);
  closed.append("</font>");
  if (!parse_log_line(closed, entry)) return false;
  entry.message.append(kCutLineMark);
  return true;
}

namespace {

constexpr std::size_t kReadStep = std::size_t{1} << 20;

template <class Read>
bool split_all(Read&& read, const LineHandler& on_line) {
  ReadBuffer buffer(kReadStep);
  LineSplitter splitter;
  while (true) {
    const long long got = read(buffer.data(), buffer.size());
    if (got < 0) return false;
    if (got == 0) break;
    splitter.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)), on_line);
  }
  splitter.finish(on_line);
  return true;
}

}  // namespace

bool for_each_line(std::istream& in, const LineHandler& on_line) {
  return split_all(
      [&in](char* data, std::size_t size) -> long long {
        in.read(data, static_cast<std::streamsize>(size));
        if (in.bad()) return -1;
        return static_cast<long long>(in.gcount());
      },
      on_line);
}

bool for_each_line(std::FILE* in, const LineHandler& on_line) {
  return split_all(
      [in](char* data, std::size_t size) -> long long {
        const std::size_t got = std::fread(data, 1, size, in);
        if (got == 0 && std::ferror(in)) return -1;
        return static_cast<long long>(got);
      },
      on_line);
}

}  // namespace zolva
