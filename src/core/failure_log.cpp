/*
 * Collapses repeated failures into counted lines and appends them to a size-capped file. report()
 * groups failures by step and shortened message: the first is written at once, repeats within
 * kBurstSeconds are only counted, and the count goes out when the burst closes or the failure
 * recurs later. Lines pass through unwritten_, which is emptied only after a successful write. The
 * free functions forward to one program-wide log under g_log_mutex, which is taken before the
 * log's own mutex_.
 */
#include "core/failure_log.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>

namespace zolva {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxBursts = 16;                 // distinct failures tracked at once
constexpr std::size_t kMaxMessageBytes = 400;          // a line stays a line
constexpr std::size_t kMaxUnwrittenBytes = 16 * 1024;  // held while the disk is full

// Bursts store and compare this form, so two messages longer than kMaxMessageBytes that differ
// only beyond it count as the same failure.
std::string one_line(std::string_view text) {
  std::string out(text.substr(0, kMaxMessageBytes));
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  if (text.size() > kMaxMessageBytes) out += "...";
  return out;
}

}  // namespace

FailureLog::FailureLog(fs::path file, std::uintmax_t cap_bytes, MonotonicClock monotonic, LocalClock local)
    : file_(std::move(file)),
      cap_bytes_(cap_bytes),
      monotonic_(std::move(monotonic)),
      local_(std::move(local)) {}

FailureLog::~FailureLog() { flush(); }

// Example: a failure written at 0 s and repeated at 10, 20 and 30 s has three unwritten repeats.
// If it comes again at 65 s, one line says "(4 times)" and a new minute starts; if a different
// failure comes at 65 s instead, the burst closes with "(3 times)".
void FailureLog::report(std::string_view step, std::string_view message) noexcept {
  try {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock) return;  // another thread is writing: never wait
    const double now = monotonic_();
    // Bursts that have gone quiet are closed with their counts first, so
    // the file keeps the order in which things happened.
    for (std::size_t k = 0; k < bursts_.size();) {
      Burst& b = bursts_[k];
      const bool same = b.step == step && b.message == one_line(message);
      // The burst of the failure being reported is spared even when its minute is over, because
      // the loop below writes its count together with this occurrence.
      if (!same && now - b.opened >= kBurstSeconds) {
        close_burst(b);
        bursts_.erase(bursts_.begin() + static_cast<std::ptrdiff_t>(k));
        // The erase moved the next burst to index k, so k must not advance.
        continue;
      }
      ++k;
    }
    for (Burst& b : bursts_) {
      if (b.step != step || b.message != one_line(message)) continue;
      if (now - b.opened < kBurstSeconds) {
        ++b.unwritten;
        return;
      }
      write_line(b, b.unwritten + 1);
      b.unwritten = 0;
      b.opened = now;
      return;
    }
    if (bursts_.size() >= kMaxBursts) {
      // The front is the burst added first, not necessarily the one quiet for longest, since a
      // recurring failure keeps its position.
      close_burst(bursts_.front());
      bursts_.erase(bursts_.begin());
    }
    bursts_.push_back(Burst{std::string(step), one_line(message), now, 0});
    write_line(bursts_.back(), 1);
  } catch (...) {
    // The trace of a failure must never become one.
  }
}

void FailureLog::flush() noexcept {
  try {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock) return;
    for (Burst& b : bursts_) close_burst(b);
    // With the bursts forgotten, the next repeat of the same failure is written at once as a new
    // one.
    bursts_.clear();
    write_unwritten();
  } catch (...) {
  }
}

bool FailureLog::holds_unwritten() {
  std::lock_guard lock(mutex_);
  return !unwritten_.empty();
}

void FailureLog::close_burst(Burst& burst) {
  if (burst.unwritten > 0) write_line(burst, burst.unwritten);
  burst.unwritten = 0;
}

// The caller holds mutex_, as for close_burst and write_unwritten.
void FailureLog::write_line(const Burst& burst, std::uint64_t count) {
  const LocalDateTime t = local_();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  std::string line = stamp + burst.step + ": " + burst.message;
  if (count > 1) line += " (" + std::to_string(count) + " times)";
  line += '\n';
  if (unwritten_.size() + line.size() > kMaxUnwrittenBytes) {
    // The oldest held lines give way, whole.
    const std::size_t cut = unwritten_.find('\n', unwritten_.size() + line.size() - kMaxUnwrittenBytes);
    // The search starts at the number of bytes over the limit. With 16300 held and a line of 200,
    // that is 116, so the cut falls after the first line end at or beyond index 116 and at least
    // 117 bytes go.
    unwritten_.erase(0, cut == std::string::npos ? unwritten_.size() : cut + 1);
  }
  unwritten_ += line;
  write_unwritten();
}

void FailureLog::write_unwritten() {
  if (unwritten_.empty()) return;
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file_, ec);
  // A missing file sets ec, which skips the rotation; the append below then creates it. The size
  // is checked before writing, so the file is rotated before the waiting lines would take it past
  // the cap.
  if (!ec && size + unwritten_.size() > cap_bytes_) {
    // One older generation: the previous file becomes ".1", replacing its own.
    fs::path older = file_;
    older += ".1";
    fs::remove(older, ec);
    // Errors are ignored on purpose of order: if the rename fails, the lines are still appended to
    // the current file.
    fs::rename(file_, older, ec);
  }
  std::ofstream out(file_, std::ios::binary | std::ios::app);
  if (!out) return;
  out.write(unwritten_.data(), static_cast<std::streamsize>(unwritten_.size()));
  out.flush();
  if (out) unwritten_.clear();
}

namespace {

std::mutex g_log_mutex;
std::unique_ptr<FailureLog> g_log;

}  // namespace

void set_failure_log_dir(const fs::path& dir) {
  std::unique_ptr<FailureLog> log =
      dir.empty() ? nullptr : std::make_unique<FailureLog>(dir / kFailureLogName);
  std::lock_guard lock(g_log_mutex);
  // The lock is declared after log and so is released first; the old log is then destroyed, and
  // writes its file, without holding g_log_mutex.
  std::swap(g_log, log);  // the old log flushes as it goes
}

void report_failure(std::string_view step, std::string_view message) noexcept {
  std::unique_lock lock(g_log_mutex, std::try_to_lock);
  if (lock && g_log) g_log->report(step, message);
}

void report_current_exception(std::string_view step) noexcept {
  // A bare throw with no exception in flight would terminate the program, so that case is reported
  // before the rethrow.
  if (!std::current_exception()) {
    report_failure(step, "failed");
    return;
  }
  try {
    throw;
  } catch (const std::exception& e) {
    report_failure(step, e.what());
  } catch (...) {
    report_failure(step, "unknown exception");
  }
}

bool failure_log_unwritten() noexcept {
  try {
    std::unique_lock lock(g_log_mutex, std::try_to_lock);
    return lock && g_log && g_log->holds_unwritten();
  } catch (...) {
    return false;
  }
}

void flush_failure_log() noexcept {
  std::unique_lock lock(g_log_mutex, std::try_to_lock);
  if (lock && g_log) g_log->flush();
}

}  // namespace zolva
