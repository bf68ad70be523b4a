/*
 * Reads the monotonic and local clocks, and converts between local date records, fixed-width
 * timestamp text and day numbers. The day number counted from 1970-01-01 links the parts: parsing
 * sends a date there and back to refuse one that does not exist, and the weekday is that number's
 * remainder by seven.
 */
#include "core/clock.h"

#include <chrono>
#include <cstdio>

#include "core/os.h"

namespace zolva {

double monotonic_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

LocalDateTime to_local(std::time_t t) {
  std::tm tm{};
  os::local_time(t, tm);
  LocalDateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  // tm counts from Sunday as 0; the shift makes Monday 0, so Sunday becomes (0 + 6) % 7 = 6.
  d.weekday = (tm.tm_wday + 6) % 7;
  return d;
}

LocalDateTime local_now() { return to_local(std::time(nullptr)); }

std::string format_local_timestamp(const LocalDateTime& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

std::optional<LocalDateTime> parse_local_timestamp(std::string_view text) {
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  auto number = [&](std::size_t at, std::size_t len, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + len; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  LocalDateTime d;
  if (!number(0, 4, d.year) || !number(5, 2, d.month) || !number(8, 2, d.day) || !number(11, 2, d.hour) ||
      !number(14, 2, d.minute) || !number(17, 2, d.second))
    return std::nullopt;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes kDays. Digits alone cannot give a negative, so the time
  // needs only upper bounds; second 60 admits a leap second.
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > kDays[d.month - 1] || d.hour > 23 ||
      d.minute > 59 || d.second > 60)
    return std::nullopt;
  int y = 0, m = 0, day = 0;
  // 2023-02-29 passes the table but comes back as 1 March, so the month differs.
  civil_from_days(days_from_civil(d.year, d.month, d.day), y, m, day);
  if (m != d.month || day != d.day) return std::nullopt;  // 29 February of a common year
  d.weekday = weekday_of(d.year, d.month, d.day);
  return d;
}

// Howard Hinnant's civil-date algorithms.
long long days_from_civil(int y, int m, int d) {
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down: year -1
  // falls in era -1 with yoe 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Years start in March, which puts the leap day last. 1 January is thus day 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civil_from_days(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections remove leap days before dividing. On an era's last day, 146096, they give
  // 145999 / 365 = 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

int weekday_of(int year, int month, int day) {
  // Days before 1970 leave a negative remainder, hence the added 7: day -1 gives (-1 + 7 + 3) % 7
  // = 2, a Wednesday.
  const long long z = days_from_civil(year, month, day);
  // 1970-01-01 was a Thursday (3 when Monday is 0).
  return static_cast<int>(((z % 7) + 7 + 3) % 7);
}

}  // namespace zolva
