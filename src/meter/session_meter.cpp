#include "meter/session_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "meter/recognizers.h"
#include "meter/text_scan.h"

namespace zolva {

namespace {

void keep_recent(std::deque<std::string>& log, std::string_view text) {
  if (log.size() < METER_LOG_LIMIT) {
    log.emplace_back(text);
    return;
  }
  // The oldest text's storage takes the newest: a full log allocates nothing.
  std::string reused = std::move(log.front());
  log.pop_front();
  reused.assign(text);
  log.push_back(std::move(reused));
  while (log.size() > METER_LOG_LIMIT) log.pop_front();
}

// The recognizer families that may match a message: every pattern of a
// family holds its word, and the message holds the word's pair.
struct Families {
  bool exp = false;       // "経験値"
  bool fragment = false;  // "地図の切れ端]"
  bool elso = false;      // "ELSO"
  bool rubicona = false;  // "[ルビコナコアの"
};

constexpr std::string_view kFamilyWords[4] = {"経験値", "地図の切れ端]", "ELSO", "[ルビコナコアの"};
// Two bytes of each word that other text seldom holds: not a kanji's lead
// bytes, which its whole block of 64 shares ("経" starts as "結" and "続" do).
constexpr std::string_view kFamilyPairs[4] = {kFamilyWords[0].substr(1, 2),
                                              kFamilyWords[1].substr(kFamilyWords[1].size() - 2),
                                              kFamilyWords[2].substr(0, 2), kFamilyWords[3].substr(0, 2)};

// Bit w set when some byte pair of the text equals kFamilyPairs[w]. Sixteen
// positions at a time where the compiler offers vectors: kanji lead bytes
// are everywhere and defeat a byte-wise branch.
unsigned family_pairs(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const auto byte = [](int w, int k) { return static_cast<unsigned char>(kFamilyPairs[w][k]); };
#if defined(__GNUC__)
  if (n >= 17) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    using Mask = signed char __attribute__((vector_size(16)));
    const auto splat = [&](int w, int k) { return Bytes{} + byte(w, k); };
    const Bytes f0 = splat(0, 0), f1 = splat(1, 0), f2 = splat(2, 0), f3 = splat(3, 0);
    const Bytes s0 = splat(0, 1), s1 = splat(1, 1), s2 = splat(2, 1), s3 = splat(3, 1);
    // Four named masks stay in registers; an array of them went to memory.
    Mask h0 = {}, h1 = {}, h2 = {}, h3 = {};
    const auto block = [&](std::size_t i) {
      Bytes a, b;
      std::memcpy(&a, p + i, 16);
      std::memcpy(&b, p + i + 1, 16);
      h0 |= (a == f0) & (b == s0);
      h1 |= (a == f1) & (b == s1);
      h2 |= (a == f2) & (b == s2);
      h3 |= (a == f3) & (b == s3);
    };
    std::size_t i = 0;
    for (; i + 17 <= n; i += 16) block(i);
    // The rest as one last block that overlaps the one before: a pair seen
    // twice is still one bit.
    if (i + 1 < n) block(n - 17);
    const auto any = [](Mask m) {
      std::uint64_t half[2];
      std::memcpy(half, &m, 16);
      return (half[0] | half[1]) != 0;
    };
    return unsigned{any(h0)} | unsigned{any(h1)} << 1 | unsigned{any(h2)} << 2 | unsigned{any(h3)} << 3;
  }
#endif
  unsigned seen = 0;
  for (std::size_t i = 0; i + 1 < n; ++i)
    for (int w = 0; w < 4; ++w)
      if (p[i] == byte(w, 0) && p[i + 1] == byte(w, 1)) seen |= 1u << w;
  return seen;
}

// Which families may match the text. Nearly every line holds none of the
// pairs, and one pass for all four costs less than four searches' setup. A
// line with a pair goes to the family's recognizers without a search for the
// word first: on the gain lines that would be one search more.
Families families_in(std::string_view text) {
  const unsigned pairs = family_pairs(text);
  return {(pairs & 1) != 0, (pairs & 2) != 0, (pairs & 4) != 0, (pairs & 8) != 0};
}

}  // namespace

// now() calls clock_, so the start time is set in the body, once clock_ holds its function.
SessionMeter::SessionMeter(MonotonicClock clock) : clock_(std::move(clock)) { run_started_monotonic = now(); }

void SessionMeter::reset() {
  totals = {};
  map_fragment_breakdown.clear();
  elso_breakdown.clear();
  map_fragment_logs.clear();
  holy_water_logs.clear();
  elapsed_accum_sec = 0.0;
  run_started_monotonic = now();
  // The meter is left stopped; measuring on takes another start().
  running = false;
}

void SessionMeter::start() {
  // A second start must not move the start time, or the open run so far would be lost.
  if (running) return;
  run_started_monotonic = now();
  running = true;
}

void SessionMeter::stop() {
  if (!running) return;
  // Fractions are kept: runs of 90.5 and 30.7 seconds give 121, where truncating each run would
  // give 120. A clock that steps back adds nothing.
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
  // The negated test also catches NaN, whose conversion to an integer is undefined.
  if (!(total > 0.0)) return 0;
  return static_cast<std::int64_t>(std::trunc(total));
}

double SessionMeter::rate_per_hour(const Tally& total, std::int64_t elapsed) {
  if (elapsed <= 0) return 0.0;
  return total.to_double() * 3600.0 / static_cast<double>(elapsed);
}

Tally SessionMeter::whole_rate_per_hour(const Tally& total, std::int64_t elapsed) {
  if (elapsed <= 0) return Tally{};
  // Multiplying first keeps the precision: 5 in 7 seconds gives 18000 / 7 = 2571, while dividing
  // first would give 0.
  return (total * Tally{3600}).divided_by(static_cast<std::uint64_t>(elapsed));
}

void SessionMeter::add_map_fragment_breakdown(const Tally& quantity) { ++map_fragment_breakdown[quantity]; }

void SessionMeter::add_elso_breakdown(const Tally& total_value) { ++elso_breakdown[total_value]; }

void SessionMeter::apply_message(std::string_view text) {
  using enum SessionTotal;
  // Each recognizer needs its family's fixed words, so ordinary chat lines
  // pass without running any matcher.
  const Families families = families_in(text);
  const bool has_exp = families.exp;
  // EXP_GAIN_RE rejects only a preceding "ルーン", so without this test a soul experience line would
  // count as experience and as a kill.
  if (has_exp && !scan::contains(text, "ソウル経験値")) {
    if (auto m = RUNE_GAIN_RE.search(text)) totals[rune_total] += parse_int(m->group(1));
    if (auto m = EXP_GAIN_RE.search(text)) {
      totals[exp_total] += parse_int(m->group(1));
      // One matching experience message counts as one kill, whatever its amount.
      totals[kill_count] += 1;
    }
  }

  if (families.fragment) {
    if (MAP_FRAGMENT_SINGLE_RE.matches(text)) {
      totals[map_fragment_total] += 1;
      add_map_fragment_breakdown(1);
      // The single form names no number and counts as 1; the else keeps one message from being
      // logged twice.
      keep_recent(map_fragment_logs, text);
    } else if (auto m = MAP_FRAGMENT_MULTI_RE.search(text)) {
      const Tally quantity = parse_int(m->group(1));
      totals[map_fragment_total] += quantity;
      add_map_fragment_breakdown(quantity);
      keep_recent(map_fragment_logs, text);
    }
  }

  if (families.elso) {
    if (auto m = ELSO_POINT_RE.search(text)) {
      // Points times pieces: 100 points in 3 pieces add 300, and the breakdown is keyed by that
      // 300.
      const Tally gain = parse_int(m->group(1)) * parse_int(m->group(2));
      totals[elso_total] += gain;
      add_elso_breakdown(gain);
    }
    if (auto m = ELSO_SCROLL_RE.search(text)) {
      const Tally gain = parse_int(m->group(1)) * parse_int(m->group(2));
      totals[elso_total] += gain;
      add_elso_breakdown(gain);
    }
    if (auto m = ELSO_DIRECT_RE.search(text)) {
      const Tally gain = parse_japanese_amount(m->groups[0], m->groups[1]);
      // An amount that reads as 0 would otherwise leave an entry for 0 in the breakdown.
      if (!gain.is_zero()) {
        totals[elso_total] += gain;
        add_elso_breakdown(gain);
      }
    }
  }

  if (families.rubicona) {
    if (auto m = RUBICONA_POWDER_RE.search(text)) totals[rubicona_powder_total] += parse_int(m->group(1));
    if (auto m = RUBICONA_CRYSTAL_RE.search(text)) totals[rubicona_crystal_total] += parse_int(m->group(1));
  }

  // The conversion message does not fit EXP_GAIN_RE, so it raises only this count and takes
  // nothing off exp_total.
  if (has_exp && HOLY_WATER_AUTO_RE.matches(text)) {
    totals[holy_water_count] += 1;
    keep_recent(holy_water_logs, text);
  }
}

}  // namespace zolva
