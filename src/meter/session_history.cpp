/*
 * Ties the running meter to the database: each tick feeds the recorder, and once per further whole
 * minute the recorder's record goes to the store. Ticks, stops and restarts all save through the
 * private keep(), which turns exceptions into status text. The last record kept decides whether a
 * new write is needed.
 */
#include "meter/session_history.h"

#include <exception>
#include <utility>

#include "core/failure_log.h"
#include "meter/history_view.h"

namespace zolva {

SessionHistory::SessionHistory(std::filesystem::path file) : store_(std::move(file)) {}

std::string SessionHistory::notice() const {
  if (!store_.notice().empty()) return store_.notice();
  if (!store_.ok()) return std::string(SESSION_OPEN_FAILED_STATUS) + ": " + store_.error();
  return {};
}

std::string SessionHistory::tick(const SessionMeter& meter, const LocalDateTime& now,
                                 std::string_view character) noexcept {
  try {
    recorder_.observe(meter, now, character);
  } catch (...) {
    report_current_exception("record session");
    return {};
  }
  if (!meter.running) return {};
  const std::int64_t minute = meter.elapsed_sec() / 60;
  if (minute < kept_minute_) kept_minute_ = minute;  // reset behind our back
  if (minute <= kept_minute_) return {};
  // Set before the save, so a failed save waits for the next minute instead of repeating every
  // tick.
  kept_minute_ = minute;
  std::string failure = keep(meter, now, character, tick_failure_.empty());
  // A success stores "" here, so the same failure is told again if it returns later.
  if (failure.empty() || failure == tick_failure_) {
    tick_failure_ = failure;
    return {};
  }
  tick_failure_ = failure;
  return failure;
}

ChartSeries SessionHistory::recent_chart(const SessionMeter& meter) const {
  return recent_exp_per_hour(recorder_.minutes(), SessionRecorder::minute_of(meter.elapsed_sec()));
}

std::string SessionHistory::keep(const SessionMeter& meter, const LocalDateTime& now,
                                 std::string_view character) noexcept {
  return keep(meter, now, character, true);
}

std::string SessionHistory::keep(const SessionMeter& meter, const LocalDateTime& now,
                                 std::string_view character, bool log_failure) noexcept {
  try {
    std::optional<SessionRecord> record = recorder_.take(meter, now, character);
    if (!record) return {};
    SessionRecord unchanged = *record;
    // The end moves with the clock, so it is levelled before comparing; otherwise closing after a
    // stop would write a later end.
    if (last_kept_) unchanged.ended = last_kept_->ended;
    if (last_kept_ && unchanged == *last_kept_) return {};
    record->id = store_.save(*record);
    // With this id the next take() updates the same row and can equal last_kept_, which holds the
    // id too.
    recorder_.stored_as(record->id);
    last_kept_ = std::move(record);
    ++writes_;
    return {};
  } catch (const std::exception& e) {
    if (log_failure) report_failure("record session", e.what());
    return std::string(SESSION_SAVE_FAILED_STATUS) + ": " + e.what();
  } catch (...) {
    if (log_failure) report_current_exception("record session");
    return std::string(SESSION_SAVE_FAILED_STATUS);
  }
}

std::string SessionHistory::keep_and_restart(const SessionMeter& meter, const LocalDateTime& now,
                                             std::string_view character) noexcept {
  std::string status = keep(meter, now, character);
  // Runs even when the save failed; the old id must go, or the next session would overwrite this
  // one's row.
  recorder_.restart();
  last_kept_.reset();
  kept_minute_ = 0;
  tick_failure_.clear();
  return status;
}

}  // namespace zolva
