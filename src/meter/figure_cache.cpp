#include "meter/figure_cache.h"

#include <vector>

#include "meter/recognizers.h"

namespace zolva {

namespace {

// Digits kept of a long total for its rates: far more than are shown, so a
// cut changes none of them but in a carry of dozens of nines.
constexpr std::size_t kLeadingDigits = 40;
constexpr std::uint64_t kHolyWaterDigits = 10;  // HOLY_WATER_EXP is 10^10

Tally tally_of_digits(std::string_view digits) {
  std::vector<std::uint8_t> values;
  values.reserve(digits.size());
  for (const char c : digits) values.push_back(static_cast<std::uint8_t>(c - '0'));
  return Tally::from_digit_values(values);
}

}  // namespace

void MeterFigureCache::Total::update(const Tally& now) {
  if (known && value == now) return;
  known = true;
  value = now;
  digits = value.to_string();
  shown = bounded_number_text(digits, digits.size());
  if (digits.size() <= kLeadingDigits) {
    leading = value;
    dropped = 0;
  } else {
    leading = tally_of_digits(std::string_view(digits).substr(0, kLeadingDigits));
    dropped = digits.size() - kLeadingDigits;
  }
}

std::string MeterFigureCache::Total::rate_text(std::int64_t elapsed, std::uint64_t scale_down) const {
  const Tally whole = SessionMeter::whole_rate_per_hour(leading, elapsed);
  // A short total's rate is short too: exact, as the meter has always shown it.
  if (dropped == 0 && scale_down == 0) return whole.grouped();
  const std::string rate = whole.to_string();
  if (rate == "0") return "0";
  const std::uint64_t length = rate.size() + dropped - scale_down;
  return bounded_number_text(rate, length);
}

MeterFigures MeterFigureCache::refresh(const SessionMeter& meter, std::int64_t magic_eye_remaining_sec) {
  exp_.update(meter.exp_total);
  rune_.update(meter.rune_total);
  kill_.update(meter.kill_count);
  fragment_.update(meter.map_fragment_total);
  elso_.update(meter.elso_total);
  powder_.update(meter.rubicona_powder_total);
  crystal_.update(meter.rubicona_crystal_total);
  const auto update = [](Breakdown& b, const std::map<Tally, std::uint64_t>& now, auto format) {
    if (b.known && b.value == now) return;
    b.known = true;
    b.value = now;
    b.shown = format(now, true);
  };
  update(fragment_breakdown_, meter.map_fragment_breakdown, format_map_fragment_breakdown);
  update(elso_breakdown_, meter.elso_breakdown, format_elso_breakdown);

  MeterFigures f;
  const std::int64_t elapsed = meter.elapsed_sec();
  f.exp_total_var = exp_.shown;
  f.exp_h_var = exp_.rate_text(elapsed);
  // Short totals keep the exact two decimals; a long one is past reading them.
  f.holy_h_var = exp_.dropped == 0 ? holy_water_rate_text(meter.exp_total, elapsed)
                                   : "聖水/時 " + exp_.rate_text(elapsed, kHolyWaterDigits);
  f.rune_total_var = rune_.shown;
  f.rune_h_var = rune_.rate_text(elapsed);
  f.kill_total_var = kill_.shown;
  f.kill_h_var = kill_.rate_text(elapsed);
  f.fragment_total_var = fragment_.shown;
  f.elso_total_var = elso_.shown;
  f.elso_h_var = elso_.rate_text(elapsed);
  f.rubicona_powder_total_var = powder_.shown;
  f.rubicona_powder_h_var = powder_.rate_text(elapsed);
  f.rubicona_crystal_total_var = crystal_.shown;
  f.rubicona_crystal_h_var = crystal_.rate_text(elapsed);
  f.elapsed_var = format_hms(elapsed);
  f.magic_eye_var = format_hms(magic_eye_remaining_sec);
  f.meter_btn_var = meter.running ? "計測停止" : "計測開始";
  f.meter_state_var = meter.running ? "計測: 実行中" : "計測: 停止中";
  f.meter_fragment_breakdown_var = fragment_breakdown_.shown;
  f.meter_elso_breakdown_var = elso_breakdown_.shown;
  return f;
}

const MeterFigureCache::Total* MeterFigureCache::total_named(std::string_view figure) const {
  if (figure == "exp_total_var") return &exp_;
  if (figure == "rune_total_var") return &rune_;
  if (figure == "kill_total_var") return &kill_;
  if (figure == "fragment_total_var") return &fragment_;
  if (figure == "elso_total_var") return &elso_;
  if (figure == "rubicona_powder_total_var") return &powder_;
  if (figure == "rubicona_crystal_total_var") return &crystal_;
  return nullptr;
}

std::string MeterFigureCache::exact_total(std::string_view figure) const {
  const Total* t = total_named(figure);
  return t && t->known ? group_digits(t->digits) : std::string();
}

}  // namespace zolva
