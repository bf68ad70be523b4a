#pragma once
// One kept meter session: when it ran, for whom, its totals and its gains
// minute by minute. Totals are tallies without a bound, stored as decimal text.
#include <cstdint>
#include <string>
#include <vector>

#include "core/clock.h"
#include "meter/session_totals.h"
#include "meter/tally.h"

namespace zolva {

// What one minute of running time brought; minute 0 is the first minute.
struct MinuteGain {
  std::int64_t minute = 0;
  Tally exp;
  Tally kills;

  bool operator==(const MinuteGain&) const = default;
};

struct SessionRecord {
  std::int64_t id = 0;  // the store's key; 0 until stored
  LocalDateTime started;
  LocalDateTime ended;
  std::string character;
  std::int64_t running_sec = 0;
  SessionTotals totals;
  // Minutes that gained something, in ascending order; the others gained nothing.
  std::vector<MinuteGain> minutes;

  bool operator==(const SessionRecord&) const = default;
};

// A session of under a minute that gained nothing is not worth keeping.
bool worth_keeping(const SessionRecord& record);

}  // namespace zolva
