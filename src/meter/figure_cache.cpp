#include "meter/figure_cache.h"

#include <vector>

#include "meter/figure_fill.h"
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

namespace {

// The Total row whose total a Rate or HolyRate row reads.
constexpr std::size_t total_row_of(SessionTotal total) {
  for (std::size_t i = 0; i < METER_FIGURES.size(); ++i)
    if (METER_FIGURES[i].kind == FigureKind::Total && METER_FIGURES[i].total == total) return i;
  return METER_FIGURES.size();
}

constexpr auto kTotalRow = [] {
  std::array<std::size_t, METER_FIGURES.size()> rows{};
  for (std::size_t i = 0; i < METER_FIGURES.size(); ++i)
    rows[i] = METER_FIGURES[i].total ? total_row_of(*METER_FIGURES[i].total) : METER_FIGURES.size();
  return rows;
}();

}  // namespace

MeterFigures MeterFigureCache::refresh(const SessionMeter& meter, std::int64_t magic_eye_remaining_sec) {
  for (std::size_t i = 0; i < METER_FIGURES.size(); ++i) {
    const MeterFigure& row = METER_FIGURES[i];
    if (row.kind == FigureKind::Total) {
      totals_[i].update(meter.totals[*row.total]);
    } else if (row.kind == FigureKind::Breakdown) {
      Breakdown& b = breakdowns_[i];
      const MeterBreakdown& now = meter.*row.breakdown;
      if (b.known && b.value == now) continue;
      b.known = true;
      b.value = now;
      b.shown = format_breakdown(now, row.unit, true);
    }
  }
  if (!holy_water_log_.known || holy_water_log_.value != meter.holy_water_logs) {
    holy_water_log_.known = true;
    holy_water_log_.value = meter.holy_water_logs;
    holy_water_log_.shown = format_meter_log(meter.holy_water_logs);
  }

  return fill_meter_figures(meter, magic_eye_remaining_sec, [&](std::size_t i, std::int64_t elapsed) {
    const MeterFigure& row = METER_FIGURES[i];
    switch (row.kind) {
      case FigureKind::Total:
        return totals_[i].shown;
      case FigureKind::Rate:
        return totals_[kTotalRow[i]].rate_text(elapsed);
      case FigureKind::HolyRate: {
        // Short totals keep the exact two decimals; a long one is past reading them.
        const Total& t = totals_[kTotalRow[i]];
        return t.dropped == 0 ? holy_water_rate_text(meter.totals[*row.total], elapsed)
                              : "聖水/時 " + t.rate_text(elapsed, kHolyWaterDigits);
      }
      case FigureKind::Breakdown:
        return breakdowns_[i].shown;
      case FigureKind::HolyLog:
        return holy_water_log_.shown;
      default:
        return std::string();
    }
  });
}

std::string MeterFigureCache::exact_total(std::string_view figure) const {
  const std::size_t i = meter_figure_index(figure);
  if (i >= METER_FIGURES.size() || METER_FIGURES[i].kind != FigureKind::Total) return {};
  const Total& t = totals_[i];
  return t.known ? group_digits(t.digits) : std::string();
}

}  // namespace zolva
