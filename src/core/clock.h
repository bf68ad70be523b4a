#pragma once
// Time sources. Classes that measure time take a MonotonicClock so tests can
// drive them; local dates come as plain records.
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zolva {

// Seconds on a monotonic clock, with fraction.
double monotonic_seconds();
using MonotonicClock = std::function<double()>;

struct LocalDateTime {
  int year = 1970, month = 1, day = 1;  // calendar date, month and day from 1
  int hour = 0, minute = 0, second = 0;
  int weekday = 3;  // 0 = Monday ... 6 = Sunday

  bool operator==(const LocalDateTime&) const = default;
};

LocalDateTime to_local(std::time_t t);
// YYYY-MM-DDTHH:MM:SS
std::string format_local_timestamp(const LocalDateTime& t);
// The reverse, weekday filled in; nullopt for anything but that form with a
// real date and time.
std::optional<LocalDateTime> parse_local_timestamp(std::string_view text);
LocalDateTime local_now();
using LocalClock = std::function<LocalDateTime()>;

// Weekday (0 = Monday) of a proleptic Gregorian date; days since 1970-01-01.
int weekday_of(int year, int month, int day);
long long days_from_civil(int year, int month, int day);
void civil_from_days(long long days, int& year, int& month, int& day);

}  // namespace zolva
