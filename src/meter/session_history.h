#pragma once
// What the viewer holds for the session history: the store and the recorder
// of the running session, behind the few calls the application makes. No
// call throws; the ones the player caused return a text for the status line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "meter/history_view.h"
#include "meter/session_meter.h"
#include "meter/session_recorder.h"
#include "meter/session_store.h"

namespace zolva {

class SessionHistory {
 public:
  // Opens (or starts) the database; notice() tells what the status line
  // should show after that, "" when all went well.
  explicit SessionHistory(std::filesystem::path file = session_history_path());

  std::string notice() const;

  // Every tick, after the meter has counted the new lines. Memory only,
  // except once a minute of running time, when the running session is kept
  // as it stands (a crash or a kill then costs at most that minute). The
  // status text of a failed save, once for each new failure; else "".
  std::string tick(const SessionMeter& meter, const LocalDateTime& now, std::string_view character) noexcept;

  // Keeps the session as it stands: when the meter stops, and when the
  // viewer closes. Calling it again later updates the same session; a call
  // that finds nothing changed since the last (closing after a stop) writes
  // nothing, so the session keeps its end. "" on success (or when there was
  // nothing worth keeping), else the status text.
  std::string keep(const SessionMeter& meter, const LocalDateTime& now, std::string_view character) noexcept;
  // Before the meter is reset: keeps the session and begins the next one.
  std::string keep_and_restart(const SessionMeter& meter, const LocalDateTime& now,
                               std::string_view character) noexcept;

  // The meter window's chart: experience per hour in each of the last 60
  // minutes of running time, oldest first.
  ChartSeries recent_chart(const SessionMeter& meter) const;

  // Grows with every write to the store: an open history window shows a
  // running session anew after each minute's keep.
  std::uint64_t writes() const { return writes_; }

  SessionStore& store() { return store_; }
  const SessionRecorder& recorder() const { return recorder_; }

 private:
  // A failure that a tick met already is not logged again each minute.
  std::string keep(const SessionMeter& meter, const LocalDateTime& now, std::string_view character,
                   bool log_failure) noexcept;

  SessionStore store_;
  SessionRecorder recorder_;
  std::optional<SessionRecord> last_kept_;  // its end aside
  std::int64_t kept_minute_ = 0;            // minutes of running time when last kept by a tick
  std::string tick_failure_;                // the last failed tick's save, said once
  std::uint64_t writes_ = 0;
};

inline constexpr std::string_view SESSION_SAVE_FAILED_STATUS = "計測履歴に保存できませんでした";
inline constexpr std::string_view SESSION_OPEN_FAILED_STATUS = "計測履歴を開けませんでした";

}  // namespace zolva
