#pragma once
// The session meter: gains tallied while a measurement runs, with its running
// time on a monotonic clock and per-hour rates. Lives for one run of the program.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "meter/session_totals.h"
#include "meter/tally.h"

namespace zolva {

// How many recent fragment and holy-water messages the meter keeps.
inline constexpr std::size_t METER_LOG_LIMIT = 80;

class SessionMeter {
 public:
  explicit SessionMeter(MonotonicClock clock = monotonic_seconds);

  void reset();
  void start();
  void stop();
  void toggle();

  // Whole seconds of running time.
  std::int64_t elapsed_sec() const;

  // Per-hour rates as the double-precision figures the game community quotes.
  double exp_per_hour() const { return per_hour(totals[SessionTotal::exp_total]); }
  double rune_per_hour() const { return per_hour(totals[SessionTotal::rune_total]); }
  double kill_per_hour() const { return per_hour(totals[SessionTotal::kill_count]); }
  double elso_per_hour() const { return per_hour(totals[SessionTotal::elso_total]); }
  double rubicona_powder_per_hour() const { return per_hour(totals[SessionTotal::rubicona_powder_total]); }
  double rubicona_crystal_per_hour() const { return per_hour(totals[SessionTotal::rubicona_crystal_total]); }
  double per_hour(const Tally& total) const { return rate_per_hour(total, elapsed_sec()); }
  // The same rate truncated toward zero, computed exactly whatever the total's size.
  Tally per_hour_whole(const Tally& total) const { return whole_rate_per_hour(total, elapsed_sec()); }

  // total x 3600 / elapsed, 0 when no whole second has passed.
  static double rate_per_hour(const Tally& total, std::int64_t elapsed);
  static Tally whole_rate_per_hour(const Tally& total, std::int64_t elapsed);

  // Counts the gains of one displayed line (bracket time, a blank, the message).
  void apply_message(std::string_view text);

  void add_map_fragment_breakdown(const Tally& quantity);
  void add_elso_breakdown(const Tally& total_value);

  // Every counted gain, the automatic holy-water conversions among them.
  SessionTotals totals;
  std::map<Tally, std::uint64_t> map_fragment_breakdown;  // quantity of one message -> messages
  std::map<Tally, std::uint64_t> elso_breakdown;          // gain of one message -> messages
  bool running = false;
  double elapsed_accum_sec = 0.0;
  double run_started_monotonic = 0.0;

  // Recent texts that brought map fragments and automatic holy-water
  // conversions, oldest first, at most METER_LOG_LIMIT each.
  std::deque<std::string> map_fragment_logs;
  std::deque<std::string> holy_water_logs;

 private:
  double now() const { return clock_(); }
  MonotonicClock clock_;
};

}  // namespace zolva
