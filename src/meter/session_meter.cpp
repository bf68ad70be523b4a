#include "meter/session_meter.h"

#include <algorithm>
#include <cmath>

#include "meter/recognizers.h"
#include "meter/text_scan.h"

namespace zolva {

namespace {

void keep_recent(std::deque<std::string>& log, std::string_view text) {
  log.emplace_back(text);
  while (log.size() > METER_LOG_LIMIT) log.pop_front();
}

}  // namespace

SessionMeter::SessionMeter(MonotonicClock clock) : clock_(std::move(clock)) { run_started_monotonic = now(); }

void SessionMeter::reset() {
  exp_total = rune_total = kill_count = map_fragment_total = Tally{};
  elso_total = rubicona_powder_total = rubicona_crystal_total = Tally{};
  map_fragment_breakdown.clear();
  elso_breakdown.clear();
  map_fragment_logs.clear();
  holy_water_logs.clear();
  holy_water_auto_count = 0;
  elapsed_accum_sec = 0.0;
  run_started_monotonic = now();
  running = false;
}

void SessionMeter::start() {
  if (running) return;
  run_started_monotonic = now();
  running = true;
}

void SessionMeter::stop() {
  if (!running) return;
  elapsed_accum_sec += std::max(0.0, now() - run_started_monotonic);
  running = false;
}

void SessionMeter::toggle() {
  if (running)
    stop();
  else
    start();
}

std::int64_t SessionMeter::elapsed_sec() const {
  double total = elapsed_accum_sec;
  if (running) total += std::max(0.0, now() - run_started_monotonic);
  if (!(total > 0.0)) return 0;
  return static_cast<std::int64_t>(std::trunc(total));
}

double SessionMeter::rate_per_hour(const Tally& total, std::int64_t elapsed) {
  if (elapsed <= 0) return 0.0;
  return total.to_double() * 3600.0 / static_cast<double>(elapsed);
}

Tally SessionMeter::whole_rate_per_hour(const Tally& total, std::int64_t elapsed) {
  if (elapsed <= 0) return Tally{};
  return (total * Tally{3600}).divided_by(static_cast<std::uint64_t>(elapsed));
}

void SessionMeter::add_map_fragment_breakdown(const Tally& quantity) { ++map_fragment_breakdown[quantity]; }

void SessionMeter::add_elso_breakdown(const Tally& total_value) { ++elso_breakdown[total_value]; }

void SessionMeter::apply_message(std::string_view text) {
  // Each recognizer needs its fixed words, so one cheap search per family
  // passes over the ordinary chat lines without running any matcher.
  const bool has_exp = scan::contains(text, "経験値");
  if (has_exp && !scan::contains(text, "ソウル経験値")) {
    if (auto m = RUNE_GAIN_RE.search(text)) rune_total += parse_int(m->group(1));
    if (auto m = EXP_GAIN_RE.search(text)) {
      exp_total += parse_int(m->group(1));
      kill_count += 1;
    }
  }

  if (scan::contains(text, "地図の切れ端]")) {
    if (MAP_FRAGMENT_SINGLE_RE.matches(text)) {
      map_fragment_total += 1;
      add_map_fragment_breakdown(1);
      keep_recent(map_fragment_logs, text);
    } else if (auto m = MAP_FRAGMENT_MULTI_RE.search(text)) {
      const Tally quantity = parse_int(m->group(1));
      map_fragment_total += quantity;
      add_map_fragment_breakdown(quantity);
      keep_recent(map_fragment_logs, text);
    }
  }

  if (scan::contains(text, "ELSO")) {
    if (auto m = ELSO_POINT_RE.search(text)) {
      const Tally gain = parse_int(m->group(1)) * parse_int(m->group(2));
      elso_total += gain;
      add_elso_breakdown(gain);
    }
    if (auto m = ELSO_SCROLL_RE.search(text)) {
      const Tally gain = parse_int(m->group(1)) * parse_int(m->group(2));
      elso_total += gain;
      add_elso_breakdown(gain);
    }
    if (auto m = ELSO_DIRECT_RE.search(text)) {
      const Tally gain = parse_japanese_amount(m->groups[0], m->groups[1]);
      if (!gain.is_zero()) {
        elso_total += gain;
        add_elso_breakdown(gain);
      }
    }
  }

  if (scan::contains(text, "[ルビコナコアの")) {
    if (auto m = RUBICONA_POWDER_RE.search(text)) rubicona_powder_total += parse_int(m->group(1));
    if (auto m = RUBICONA_CRYSTAL_RE.search(text)) rubicona_crystal_total += parse_int(m->group(1));
  }

  if (has_exp && HOLY_WATER_AUTO_RE.matches(text)) {
    ++holy_water_auto_count;
    keep_recent(holy_water_logs, text);
  }
}

}  // namespace zolva
