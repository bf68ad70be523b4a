#pragma once
// Follows the newest chat-log file of a folder, a poll at a time.
#include <cstddef>
#include <cstdint>
#include <filesystem>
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

  PollResult poll();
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
