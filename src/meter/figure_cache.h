#pragma once
// The meter's figures as the viewer refreshes them on every tick. Amounts come
// from chat that anyone can write, so one line may carry a million digits;
// laying such a figure out, or turning it into decimal, on every tick would
// keep the program busy for good. Here a figure is made only when its total
// changes, and a total too long to read shows in a bounded form, so a refresh
// costs the same whatever the totals hold.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "meter/meter_figures.h"
#include "meter/session_meter.h"
#include "meter/tally.h"

namespace zolva {

class MeterFigureCache {
 public:
  // meter_figures(), with long numbers bounded; totals and breakdowns that did
  // not change since the last call are not formatted again.
  MeterFigures refresh(const SessionMeter& meter, std::int64_t magic_eye_remaining_sec);

  // The exact grouped value of a total figure, by its name
  // ("elso_total_var"), as of the last refresh; "" for other names.
  std::string exact_total(std::string_view figure) const;

 private:
  struct Total {
    bool known = false;
    Tally value;
    std::string digits;         // value in plain decimal
    std::string shown;          // bounded_number_text of it
    Tally leading;              // its first digits: the value itself when short
    std::uint64_t dropped = 0;  // digits cut off to make `leading`

    void update(const Tally& now);
    // value x 3600 / elapsed, truncated, bounded; `scale_down` more digits
    // dropped (a holy water is 10^10 experience).
    std::string rate_text(std::int64_t elapsed, std::uint64_t scale_down = 0) const;
  };
  struct Breakdown {
    bool known = false;
    std::map<Tally, std::uint64_t> value;
    std::string shown;
  };

  struct Log {
    bool known = false;
    std::deque<std::string> value;
    std::string shown;
  };

  // Indexed as METER_FIGURES; a row uses only the entry of its kind.
  std::array<Total, METER_FIGURES.size()> totals_;
  std::array<Breakdown, METER_FIGURES.size()> breakdowns_;
  Log holy_water_log_;
};

}  // namespace zolva
