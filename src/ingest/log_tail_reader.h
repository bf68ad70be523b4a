#pragma once
// Follows the newest chat-log file of a folder, a poll at a time.
#include <atomic>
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
  std::optional<std::filesystem::path> latest_file() const;
  bool switch_to_latest(bool force);

  // Set directly by the application after a change of folder and by the fast
  // redisplay.
  std::filesystem::path directory;
  std::optional<std::filesystem::path> file_path;
  std::uint64_t file_pos = 0;
  std::string pending_bytes;
  // The line pending was cut at its limit: the rest of it, up to its line
  // feed, is skipped.
  bool skipping_line = false;
  // Checked between read steps, so a stop request ends a long backlog's poll
  // early; the rest is read by the next poll.
  const std::atomic<bool>* stop_requested = nullptr;
};

inline constexpr std::size_t kTailChunkSize = 262144;

// How far back read_tail_lines reads at most, whatever the lines it finds.
inline constexpr std::uint64_t kTailReadBudget = std::uint64_t{16} << 20;

// Last max_lines lines of a file, decoded, oldest first; reads backwards in
// chunks. A line longer than kMaxLineBytes keeps its start and ends in
// kCutLineMark.
std::vector<std::string> read_tail_lines(const std::filesystem::path& path, long long max_lines,
                                         std::size_t chunk_size = kTailChunkSize);

}  // namespace zolva
