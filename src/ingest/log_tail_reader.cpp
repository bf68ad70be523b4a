#include "ingest/log_tail_reader.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/failure_log.h"
#include "core/os.h"
#include "core/unicode.h"
#include "ingest/line_splitter.h"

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

// Read size of one step: the whole backlog (a day's file on the first poll)
// streams through a small buffer, a chunk's entries at a time.
constexpr std::size_t kReadChunk = 1 << 20;

}  // namespace

LogTailReader::LogTailReader(fs::path dir) : directory(std::move(dir)) { switch_to_latest(true); }

std::optional<fs::path> LogTailReader::latest_file() const {
  std::error_code ec;
  std::vector<os::FolderEntry> entries;
  // A listing cut short may lack the newest file: taking the best of what was
  // listed would move back to an older day and replay it.
  if (!os::list_folder(directory, entries, ec)) return std::nullopt;
  std::optional<fs::path> best;
  std::string best_key;
  std::string best_name;
  for (const os::FolderEntry& e : entries) {
    const fs::path& entry = e.path;
    const std::string name = utf8_name(entry);
    const std::string key = to_lower(name);
    if (!is_chat_log_name(key)) continue;
    // A folder (or anything but a file) named like a newer day must not hide
    // the real log; a link to a file counts as that file.
    if (!e.regular_file) continue;
    // Names equal but for case (only on case-sensitive file systems) tie-break
    // by their bytes so the choice does not depend on listing order.
    if (!best || key > best_key || (key == best_key && name > best_name)) {
      best = entry;
      best_key = key;
      best_name = name;
    }
  }
  return best;
}

bool LogTailReader::switch_to_latest(bool force) {
  const std::optional<fs::path> latest = latest_file();
  if (!latest) return false;
  if (!force && file_path && to_lower(utf8_path(*file_path)) == to_lower(utf8_path(*latest))) return false;
  file_path = *latest;
  file_pos = 0;
  pending_bytes.clear();
  skipping_line = false;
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
  header.switched = switch_to_latest(false);
  header.file_name = file_path ? utf8_name(*file_path) : std::string(kNoLogFile);
  if (on_start) {
    try {
      on_start(header);
    } catch (...) {
      report_current_exception("log poll: start");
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
    LineSplitter feeder(pending_bytes, skipping_line);
    // One chunk's entries: the first `used` of the list. The entries stay
    // from chunk to chunk and each line is parsed into one of them, reusing
    // its strings, so reading allocates nothing per line.
    std::vector<Entry> batch;
    std::size_t used = 0;
    const auto collect = [&batch, &used](std::string_view line, bool cut) {
      if (used == batch.size()) batch.emplace_back();
      if (parse_log_line(line, cut, batch[used])) ++used;
    };
    std::uint64_t unsaved = 0;  // bytes read past file_pos
    ReadBuffer buffer(static_cast<std::size_t>(std::min<std::uint64_t>(size - file_pos, kReadChunk)));
    while (true) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      const auto got = static_cast<std::size_t>(in.gcount());
      if (in.bad() || got == 0) break;
      used = 0;
      feeder.feed(std::string_view(buffer.data(), got), collect);
      unsaved += got;
      if (used > 0) {
        // The state moves past the chunk before anyone sees its entries, so
        // none is handed out twice. Chunks without a line (inside one long
        // line) wait: copying their growing rest each time would be quadratic.
        pending_bytes = feeder.rest();
        skipping_line = feeder.skipping();
        file_pos += std::exchange(unsaved, 0);
        for (std::size_t i = 0; i < used; ++i) {
          Entry& e = batch[i];
          if (!on_entry) continue;
          try {
            on_entry(std::move(e));
          } catch (...) {
            report_current_exception("log poll: line");
          }
        }
      }
      if (in.eof()) break;
      if (stop_requested && stop_requested->load()) break;
      if (buffer.size() < kReadChunk) buffer.resize(kReadChunk);  // the file grew while we read
    }
    if (unsaved > 0) {
      skipping_line = feeder.skipping();
      pending_bytes = feeder.take_rest();
      file_pos += unsaved;
    }
  } catch (const std::exception&) {
    // Reading or parsing a chunk failed (even running out of memory): the
    // reader stays after the last whole chunk, and the rest comes next poll.
    report_current_exception("log poll: read");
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
  chunk_size = std::clamp<std::size_t>(chunk_size, 1, kMaxLineBytes);

  // Chunks are read back to front and joined once at the end. The read also
  // stops after kTailReadBudget bytes, so a file ending in a huge line (or a
  // run of NUL bytes) costs bounded memory and time.
  std::vector<std::string> chunks;
  std::uint64_t pos = size;
  std::uint64_t line_feeds = 0;
  const auto limit = static_cast<std::uint64_t>(max_lines) + 1;
  while (pos > 0 && line_feeds <= limit && size - pos < kTailReadBudget) {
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
  chunks.clear();

  // Breaks are LF, CR LF or a lone CR; a final break ends the last line. A
  // first piece that does not start the file may be cut: never kept.
  std::deque<std::string_view> pieces;
  const auto keep = static_cast<std::uint64_t>(max_lines);
  bool skip_first = pos > 0;
  const auto add = [&](std::size_t from, std::size_t to) {
    if (std::exchange(skip_first, false)) return;
    pieces.emplace_back(data.data() + from, to - from);
    if (pieces.size() > keep) pieces.pop_front();
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] != '\n' && data[i] != '\r') continue;
    add(start, i);
    if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < data.size()) add(start, data.size());
  lines.reserve(pieces.size());
  for (std::string_view piece : pieces) {
    while (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    if (piece.size() <= kMaxLineBytes) {
      lines.push_back(decode_bytes(piece));
    } else {
      lines.push_back(decode_bytes(piece.substr(0, utf8_cut_point(piece, kMaxLineBytes))));
      lines.back().append(kCutLineMark);
    }
  }
  return lines;
}

}  // namespace zolva
