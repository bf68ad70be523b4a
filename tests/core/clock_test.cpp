/*
 * Weekdays run from Monday as 0 to Sunday as 6, and day numbers, negative ones included, must
 * survive conversion to a date and back.
 */
#include "core/clock.h"

#include <gtest/gtest.h>

namespace zolva {
namespace {

TEST(Clock, WeekdaysAndCivilRoundTrip) {
  EXPECT_EQ(weekday_of(2024, 6, 9), 6);   // Sunday
  EXPECT_EQ(weekday_of(2024, 6, 10), 0);  // Monday
  EXPECT_EQ(weekday_of(2025, 1, 1), 2);   // Wednesday
  for (long long z : {-1000000LL, -1LL, 0LL, 19883LL, 3000000LL}) {
    int y, m, d;
    civil_from_days(z, y, m, d);
    EXPECT_EQ(days_from_civil(y, m, d), z);
  }
}

}  // namespace
}  // namespace zolva
