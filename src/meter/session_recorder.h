#pragma once
// Follows the session meter tick by tick and makes the record of its session
// when asked (stop, reset, close). Only memory is touched on a tick: the
// totals are compared, and a gain is added to the minute it fell in.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "meter/session_meter.h"
#include "meter/session_record.h"

namespace zolva {

class SessionRecorder {
 public:
  // Each tick: the meter as it stands, the local time and the character key.
  void observe(const SessionMeter& meter, const LocalDateTime& now, std::string_view character);

  // The session so far, or nullopt when it is not worth keeping. The session
  // goes on: a later take (after the meter was started again) yields the
  // same session with the store's key given to stored_as.
  std::optional<SessionRecord> take(const SessionMeter& meter, const LocalDateTime& now,
                                    std::string_view character);
  void stored_as(std::int64_t id) { id_ = id; }

  // The meter was reset: what follows is a new session.
  void restart();

  // The running session's gains by minute, for the live chart.
  const std::vector<MinuteGain>& minutes() const { return minutes_; }
  // The minute of running time that a gain seen at `elapsed_sec` fell in.
  static std::int64_t minute_of(std::int64_t elapsed_sec) {
    return elapsed_sec > 0 ? (elapsed_sec - 1) / 60 : 0;
  }
  bool started() const { return started_.has_value(); }

 private:
  void note_character(std::string_view character);

  std::int64_t id_ = 0;
  std::optional<LocalDateTime> started_;
  std::string character_;
  std::vector<MinuteGain> minutes_;
  Tally seen_exp_;
  Tally seen_kills_;
};

}  // namespace zolva
