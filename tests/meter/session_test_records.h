#pragma once
// Sessions for the history tests: every field derived from one number, so a
// record read back can be checked whole.
#include <cstdint>
#include <string>

#include "meter/session_record.h"

namespace zolva::test {

inline LocalDateTime local_time(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  LocalDateTime t{y, mo, d, h, mi, s, 0};
  t.weekday = weekday_of(y, mo, d);
  return t;
}

// Beyond 64 bits, so a store that kept integers would lose digits.
inline Tally huge(std::uint64_t n) {
  Tally t = Tally(n) + 1;
  return t * Tally(1000000000000ULL) * Tally(1000000000000ULL);
}

inline SessionRecord numbered_session(std::uint64_t n, const std::string& character = "Alice") {
  SessionRecord r;
  r.started =
      local_time(2026, 1 + static_cast<int>(n % 12), 1 + static_cast<int>(n % 28), static_cast<int>(n % 24));
  r.ended = r.started;
  r.ended.minute = 59;
  r.character = character;
  r.running_sec = 60 + static_cast<std::int64_t>(n);
  r.totals[SessionTotal::exp_total] = huge(n);
  r.totals[SessionTotal::rune_total] = n + 1;
  r.totals[SessionTotal::kill_count] = n + 2;
  r.totals[SessionTotal::elso_total] = n + 3;
  r.totals[SessionTotal::map_fragment_total] = n + 4;
  r.totals[SessionTotal::rubicona_powder_total] = n + 5;
  r.totals[SessionTotal::rubicona_crystal_total] = n + 6;
  r.totals[SessionTotal::holy_water_count] = n + 7;
  r.minutes = {{0, Tally(n), Tally(1)}, {2, huge(n), Tally(n + 9)}};
  return r;
}

}  // namespace zolva::test
