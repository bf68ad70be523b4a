#pragma once
// Where contained failures leave a trace: one small text file beside the
// configuration, so a player whose meter stopped counting has something to
// send. One line per failure (local time, step, message); a failure repeating
// within a minute is counted and written once with its count. The file is
// capped and one older generation kept. Lines that cannot be written (a full
// disk) wait in memory for the next write. Nothing here throws or waits for a
// lock, and nothing runs unless something failed.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"

namespace zolva {

inline constexpr const char* kFailureLogName = "ZolvaLogViewer.log";

class FailureLog {
 public:
  static constexpr std::uintmax_t kDefaultCapBytes = 256 * 1024;
  static constexpr double kBurstSeconds = 60.0;

  explicit FailureLog(std::filesystem::path file, std::uintmax_t cap_bytes = kDefaultCapBytes,
                      MonotonicClock monotonic = monotonic_seconds, LocalClock local = local_now);
  ~FailureLog();
  FailureLog(const FailureLog&) = delete;
  FailureLog& operator=(const FailureLog&) = delete;

  void report(std::string_view step, std::string_view message) noexcept;
  // Writes the counts of bursts still open.
  void flush() noexcept;

  const std::filesystem::path& file() const { return file_; }
  // Lines wait in memory: the file could not be written.
  bool holds_unwritten();

 private:
  struct Burst {
    std::string step;
    std::string message;
    double opened = 0;            // monotonic time of its last written line
    std::uint64_t unwritten = 0;  // repeats since then
  };

  void write_line(const Burst& burst, std::uint64_t count);
  void close_burst(Burst& burst);
  void write_unwritten();

  std::filesystem::path file_;
  std::uintmax_t cap_bytes_;
  MonotonicClock monotonic_;
  LocalClock local_;
  std::mutex mutex_;
  std::vector<Burst> bursts_;  // the few failures seen lately
  std::string unwritten_;      // whole lines the file did not take yet
};

// The program's log, set up once by the application ("ZolvaLogViewer.log" in
// the configuration's folder); an empty folder turns it off (the default, so
// tools and tests write nothing unless they ask).
void set_failure_log_dir(const std::filesystem::path& dir);

// Reports to the program's log, if one is set.
void report_failure(std::string_view step, std::string_view message) noexcept;

// For a catch block: reports the exception being handled.
void report_current_exception(std::string_view step) noexcept;

// True when the program's log could not take its last lines (a read-only
// folder, a full disk): a status text should not send the player there.
bool failure_log_unwritten() noexcept;

// Writes the counts of open bursts (at exit).
void flush_failure_log() noexcept;

}  // namespace zolva
