#include "ingest/log_tail_reader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/unicode.h"

namespace zolva {
namespace fs = std::filesystem;

namespace {

std::string utf8_name(const fs::path& p) {
  const std::u8string u = p.filename().u8string();
  return std::string(u.begin(), u.end());
}

std::string utf8_path(const fs::path& p) {
  const std::u8string u = p.lexically_normal().u8string();
  return std::string(u.begin(), u.end());
}

// "ZolvaChatLog_*.html", compared without regard to case as the game's
// platform compares file names.
bool is_chat_log_name(std::string_view lower_name) {
  constexpr std::string_view kPrefix = "zolvachatlog_";
  constexpr std::string_view kSuffix = ".html";
  return lower_name.size() >= kPrefix.size() + kSuffix.size() && lower_name.starts_with(kPrefix) &&
         lower_name.ends_with(kSuffix);
}

// Cuts a byte stream into lines at LF. Complete lines (their CRs before the
// break removed) are decoded and parsed; the unfinished end is kept.
class LineFeeder {
 public:
  explicit LineFeeder(std::string pending) : carry_(std::move(pending)) {}

  void feed(std::string_view chunk, std::vector<Entry>& out) {
    std::size_t start = 0;
    if (!carry_.empty()) {
      const void* hit = std::memchr(chunk.data(), '\n', chunk.size());
      if (!hit) {
        carry_.append(chunk);
        return;
      }
      const std::size_t lf = static_cast<std::size_t>(static_cast<const char*>(hit) - chunk.data());
      carry_.append(chunk.substr(0, lf));
      line(carry_, out);
      carry_.clear();
      start = lf + 1;
    }
    while (start < chunk.size()) {
      const void* hit = std::memchr(chunk.data() + start, '\n', chunk.size() - start);
      if (!hit) break;
      const std::size_t lf = static_cast<std::size_t>(static_cast<const char*>(hit) - chunk.data());
      line(chunk.substr(start, lf - start), out);
      start = lf + 1;
    }
    carry_.assign(chunk.substr(start));
  }

  const std::string& rest() const { return carry_; }
  std::string take_rest() { return std::move(carry_); }

 private:
  static void line(std::string_view bytes, std::vector<Entry>& out) {
    while (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    if (auto entry = parse_log_line(bytes)) out.push_back(std::move(*entry));
  }

  std::string carry_;
};

// Read size of one step: the whole backlog (a day's file on the first poll)
// streams through a small buffer, a chunk's entries at a time.
constexpr std::size_t kReadChunk = 1 << 20;

}  // namespace

LogTailReader::LogTailReader(fs::path dir) : directory(std::move(dir)) { _switch_to_latest(true); }

std::optional<fs::path> LogTailReader::_latest_file() const {
  std::error_code ec;
  fs::directory_iterator it(directory, ec);
  if (ec) return std::nullopt;
  std::optional<fs::path> best;
  std::string best_key;
  std::string best_name;
  // Explicit increments: the range-for form throws on a listing error.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& entry = it->path();
    const std::string name = utf8_name(entry);
    const std::string key = to_lower(name);
    if (!is_chat_log_name(key)) continue;
    // Names equal but for case (only on case-sensitive file systems) tie-break
    // by their bytes so the choice does not depend on listing order.
    if (!best || key > best_key || (key == best_key && name > best_name)) {
      best = entry;
      best_key = key;
      best_name = name;
    }
  }
  // A listing cut short may lack the newest file: taking the best of what was
  // listed would move back to an older day and replay it.
  if (ec) return std::nullopt;
  return best;
}

bool LogTailReader::_switch_to_latest(bool force) {
  const std::optional<fs::path> latest = _latest_file();
  if (!latest) return false;
  if (!force && file_path && to_lower(utf8_path(*file_path)) == to_lower(utf8_path(*latest))) return false;
  file_path = *latest;
  file_pos = 0;
  pending_bytes.clear();
  return true;
}

PollResult LogTailReader::poll() {
  std::vector<Entry> entries;
  std::uint64_t start = 0;
  std::uint64_t chunk_end = 0;  // file_pos as the last entry came
  bool sized = false;
  PollResult result = poll_each(
      [&](const PollResult&) { start = chunk_end = file_pos; },
      [&](Entry&& e) {
        if (!sized && file_pos != chunk_end && chunk_end > start) {
          // A second chunk: a long backlog (a day's file). Size the list
          // from the first chunk's density instead of doubling it.
          sized = true;
          std::error_code ec;
          const std::uintmax_t size = fs::file_size(*file_path, ec);
          if (!ec && size > start) {
            entries.reserve(static_cast<std::size_t>(
                static_cast<double>(entries.size()) * (size - start) / (chunk_end - start) * 1.05 + 16));
          }
        }
        chunk_end = file_pos;
        entries.push_back(std::move(e));
      });
  result.entries = std::move(entries);
  return result;
}

PollResult LogTailReader::poll_each(const std::function<void(const PollResult&)>& on_start,
                                    const std::function<void(Entry&&)>& on_entry) {
  PollResult header;
  header.switched = _switch_to_latest(false);
  header.file_name = file_path ? utf8_name(*file_path) : std::string(kNoLogFile);
  if (on_start) {
    try {
      on_start(header);
    } catch (...) {
    }
  }
  if (!file_path) return header;
  // One size check while idle; a file cut short is read again only once it
  // grows past the old offset.
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(*file_path, ec);
  if (ec || size <= file_pos) return header;
  try {
    std::ifstream in(*file_path, std::ios::binary);
    if (!in) return header;
    in.seekg(static_cast<std::streamoff>(file_pos));
    if (!in) return header;
    LineFeeder feeder(pending_bytes);
    std::vector<Entry> batch;   // one chunk's entries; its capacity is reused
    std::uint64_t unsaved = 0;  // bytes read past file_pos
    std::string buffer(static_cast<std::size_t>(std::min<std::uint64_t>(size - file_pos, kReadChunk)), '\0');
    while (true) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      const auto got = static_cast<std::size_t>(in.gcount());
      if (in.bad() || got == 0) break;
      batch.clear();
      feeder.feed(std::string_view(buffer.data(), got), batch);
      unsaved += got;
      if (!batch.empty()) {
        // The state moves past the chunk before anyone sees its entries, so
        // none is handed out twice. Chunks without a line (inside one long
        // line) wait: copying their growing rest each time would be quadratic.
        pending_bytes = feeder.rest();
        file_pos += std::exchange(unsaved, 0);
        for (Entry& e : batch) {
          if (!on_entry) continue;
          try {
            on_entry(std::move(e));
          } catch (...) {
          }
        }
      }
      if (in.eof()) break;
      if (buffer.size() < kReadChunk) buffer.resize(kReadChunk);  // the file grew while we read
    }
    if (unsaved > 0) {
      pending_bytes = feeder.take_rest();
      file_pos += unsaved;
    }
  } catch (const std::exception&) {
    // Reading or parsing a chunk failed (even running out of memory): the
    // reader stays after the last whole chunk, and the rest comes next poll.
  }
  return header;
}

std::vector<std::string> read_tail_lines(const fs::path& path, long long max_lines, std::size_t chunk_size) {
  std::vector<std::string> lines;
  if (max_lines <= 0) return lines;
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return lines;
  std::ifstream in(path, std::ios::binary);
  if (!in) return lines;
  chunk_size = std::max<std::size_t>(chunk_size, 1);

  // Chunks are read back to front and joined once at the end.
  std::vector<std::string> chunks;
  std::uint64_t pos = size;
  std::uint64_t line_feeds = 0;
  const auto limit = static_cast<std::uint64_t>(max_lines) + 1;
  while (pos > 0 && line_feeds <= limit) {
    const std::uint64_t step = std::min<std::uint64_t>(chunk_size, pos);
    pos -= step;
    std::string chunk(static_cast<std::size_t>(step), '\0');
    in.seekg(static_cast<std::streamoff>(pos));
    in.read(chunk.data(), static_cast<std::streamsize>(step));
    if (static_cast<std::uint64_t>(in.gcount()) != step) return lines;
    line_feeds += static_cast<std::uint64_t>(std::count(chunk.begin(), chunk.end(), '\n'));
    chunks.push_back(std::move(chunk));
  }
  std::string data;
  data.reserve(static_cast<std::size_t>(size - pos));
  for (auto it = chunks.rbegin(); it != chunks.rend(); ++it) data += *it;

  // Breaks are LF, CR LF or a lone CR; a final break ends the last line.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] != '\n' && data[i] != '\r') continue;
    pieces.emplace_back(data.data() + start, i - start);
    if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < data.size()) pieces.emplace_back(data.data() + start, data.size() - start);
  const std::size_t keep = std::min<std::size_t>(pieces.size(), static_cast<std::size_t>(max_lines));
  lines.reserve(keep);
  for (std::size_t k = pieces.size() - keep; k < pieces.size(); ++k) {
    std::string_view piece = pieces[k];
    while (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    lines.push_back(decode_bytes(piece));
  }
  return lines;
}

}  // namespace zolva
