#pragma once
// Follows the newest chat-log file of a folder, a poll at a time.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ingest/entry.h"

namespace zolva {

struct PollResult {
  bool switched = false;
  std::vector<Entry> entries;
  std::string file_name;  // "(no log file)" when nothing is followed
};

inline constexpr const char* kNoLogFile = "(no log file)";

class LogTailReader {
 public:
  explicit LogTailReader(std::filesystem::path directory);

  // Every new entry at once: the streamed poll below, collected.
  PollResult poll();

  // The same poll, streamed: on_start gets the switch and the file name (its
  // entries empty) before anything is read, then on_entry gets each new entry
  // in file order as soon as its chunk is read, so a day's backlog never sits
  // in memory whole. The offset and the pending bytes move past each chunk
  // once it is parsed, before its entries are handed out: a read failing half
  // way keeps the entries already handed and leaves the rest for the next
  // poll. A throwing on_entry costs only that entry. Returns what on_start got.
  PollResult poll_each(const std::function<void(const PollResult& header)>& on_start,
                       const std::function<void(Entry&& entry)>& on_entry);
  std::optional<std::filesystem::path> _latest_file() const;
  bool _switch_to_latest(bool force);

  // Set directly by the application after a change of folder and by the fast
  // redisplay.
  std::filesystem::path directory;
  std::optional<std::filesystem::path> file_path;
  std::uint64_t file_pos = 0;
  std::string pending_bytes;
};

inline constexpr std::size_t kTailChunkSize = 262144;

// Last max_lines lines of a file, decoded, oldest first; reads backwards in chunks.
std::vector<std::string> read_tail_lines(const std::filesystem::path& path, long long max_lines,
                                         std::size_t chunk_size = kTailChunkSize);

}  // namespace zolva
