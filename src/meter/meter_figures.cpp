/*
 * Turns the session meter's counters into display text. meter_figures hands fill_meter_figures a
 * callback that takes a row index and the elapsed seconds, looks the row up in METER_FIGURES and
 * picks a formatter by its kind. Kinds that depend only on the running flag or on a time go
 * through plain_figure_text instead. The breakdown formatters can also shorten very long amounts,
 * which meter_figures does not ask for. Nothing is kept between calls, so a text depends only on
 * the arguments.
 */
#include "meter/meter_figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <vector>

#include "meter/figure_fill.h"
#include "meter/recognizers.h"

namespace zolva {

namespace {

std::string grouped(std::uint64_t n) { return group_digits(std::to_string(n)); }

}  // namespace

// With counts {1: 5, 3: 12, 10: 5} and the unit "個: " the lines read "3個: 12件", "1個: 5件", "10個:
// 5件".
std::string format_breakdown(const MeterBreakdown& breakdown, std::string_view unit, bool bounded) {
  if (breakdown.empty()) return "(まだありません)";
  // The entries point at the map's own keys to spare copying big numbers, so the map must stay
  // unchanged until the text is built.
  std::vector<std::pair<const Tally*, std::uint64_t>> entries;
  entries.reserve(breakdown.size());
  for (const auto& [amount, count] : breakdown) entries.emplace_back(&amount, count);
  // The map is ordered by amount, so a stable sort by count keeps equal counts smallest amount first.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string out;
  for (const auto& [amount, count] : entries) {
    if (!out.empty()) out += '\n';
    out += bounded ? bounded_tally_text(*amount) : amount->grouped();
    out += unit;
    out += grouped(count);
    out += "件";
  }
  return out;
}

namespace {

// Beyond 2^53 a double no longer holds every whole number, so larger totals
// are rounded exactly instead (half up) rather than through a double.
constexpr std::uint64_t kExactDoubleLimit = 1ULL << 53;
// The largest divisor is then 1.8e19, just below 2^64 (about 1.845e19).
constexpr std::int64_t kMaxExactElapsed = 9'000'000'000'000;  // keeps 2e6 x elapsed within 64 bits

}  // namespace

std::string holy_water_rate_text(const Tally& exp_total, std::int64_t elapsed_sec) {
  std::string out = "聖水/時 ";
  // No time has passed, so there is no rate, and both branches below would divide by zero.
  if (elapsed_sec <= 0) return out + "0.00";
  const auto small = exp_total.to_u64();
  // A total below 2^53 converts to double without loss. A very long elapsed time also goes this
  // way, whatever the total, because the exact divisor would overflow.
  if ((small && *small < kExactDoubleLimit) || elapsed_sec > kMaxExactElapsed) {
    const double holy =
        SessionMeter::rate_per_hour(exp_total, elapsed_sec) / static_cast<double>(HOLY_WATER_EXP);
    // The largest finite double has 309 digits before the point, so with sign, point and two
    // decimals it fits.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, holy, std::chars_format::fixed, 2);
    if (res.ec == std::errc{}) return out.append(buf, res.ptr);
    return out + "0.00";
  }
  // Hundredths of a holy water: exp x 3600 x 100 / (elapsed x 10^10) = exp x 36 / (elapsed x 10^6).
  const auto e = static_cast<std::uint64_t>(elapsed_sec);
  // Doubling both sides and adding half the divisor makes the truncating division round half up.
  // For 10^16 experience in 3600 s it gives 100,000,000 hundredths, shown as 1000000.00.
  const Tally hundredths = (exp_total * Tally{72} + Tally{e * 1000000}).divided_by(e * 2000000);
  std::string digits = hundredths.to_string();
  // At least one digit must remain before the point: "5" becomes "005" and then "0.05".
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return out + digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
}

// 3725 gives "01:02:05", and 360000 gives "100:00:00" since hours do not roll over into days.
std::string format_hms(std::int64_t sec) {
  sec = std::max<std::int64_t>(0, sec);
  const std::int64_t h = sec / 3600, m = (sec % 3600) / 60, s = sec % 60;
  auto two = [](std::int64_t v) {
    std::string t = std::to_string(v);
    return t.size() < 2 ? "0" + t : t;
  };
  return two(h) + ":" + two(m) + ":" + two(s);
}

std::string format_map_fragment_breakdown(const std::map<Tally, std::uint64_t>& breakdown, bool bounded) {
  return format_breakdown(breakdown, "個: ", bounded);
}

std::string format_elso_breakdown(const std::map<Tally, std::uint64_t>& breakdown, bool bounded) {
  return format_breakdown(breakdown, "Elso: ", bounded);
}

// With 1,000,000 digits in all, 15 and 14 leave a remainder of 1 and 2 digits, so 13 are shown and
// every group is whole. The loop gives up at most two digits, unless it stops at one. A short
// number whose leading part is incomplete is abbreviated too, since its missing digits are
// unknown.
std::string bounded_number_text(std::string_view leading, std::uint64_t total_digits) {
  if (total_digits <= kMaxShownDigits && leading.size() >= total_digits)
    return group_digits(leading.substr(0, total_digits));
  // About fifteen digits, cut where the full number has a comma.
  std::size_t shown = std::min<std::size_t>(leading.size(), 15);
  while (shown > 1 && (total_digits - shown) % 3 != 0) --shown;
  return group_digits(leading.substr(0, shown)) + "…(" + grouped(total_digits) + "桁)";
}

std::string bounded_tally_text(const Tally& t) {
  const std::string digits = t.to_string();
  return bounded_number_text(digits, digits.size());
}

MeterFigures::MeterFigures() {
  for (std::size_t i = 0; i < METER_FIGURES.size(); ++i) texts[i] = METER_FIGURES[i].initial;
}

// An unknown name gives the index METER_FIGURES.size(), which at() turns into std::out_of_range.
const std::string& MeterFigures::operator[](std::string_view name) const {
  return texts.at(meter_figure_index(name));
}

std::string& MeterFigures::operator[](std::string_view name) { return texts.at(meter_figure_index(name)); }

std::string plain_figure_text(FigureKind kind, const SessionMeter& meter, std::int64_t elapsed_sec,
                              std::int64_t magic_eye_remaining_sec) {
  switch (kind) {
    case FigureKind::Elapsed:
      return format_hms(elapsed_sec);
    case FigureKind::MagicEye:
      return format_hms(magic_eye_remaining_sec);
    case FigureKind::Button:
      return meter.running ? "計測停止" : "計測開始";
    case FigureKind::State:
      return meter.running ? "計測: 実行中" : "計測: 停止中";
    default:
      return {};
  }
}

MeterFigures meter_figures(const SessionMeter& meter, std::int64_t magic_eye_remaining_sec) {
  return fill_meter_figures(meter, magic_eye_remaining_sec, [&](std::size_t i, std::int64_t elapsed) {
    const MeterFigure& row = METER_FIGURES[i];
    switch (row.kind) {
      case FigureKind::Total:
        // Dereferencing row.total relies on the table: Total, Rate and HolyRate rows must set it,
        // just as Breakdown rows must set the member pointer used below.
        return meter.totals[*row.total].grouped();
      case FigureKind::Rate:
        return SessionMeter::whole_rate_per_hour(meter.totals[*row.total], elapsed).grouped();
      case FigureKind::HolyRate:
        return holy_water_rate_text(meter.totals[*row.total], elapsed);
      case FigureKind::Breakdown:
        return format_breakdown(meter.*row.breakdown, row.unit);
      case FigureKind::HolyLog:
        return format_meter_log(meter.holy_water_logs);
      default:
        return std::string();
    }
  });
}

std::string format_meter_log(const std::deque<std::string>& lines) {
  // front() and std::next below need at least one line.
  if (lines.empty()) return "(まだありません)";
  std::string out = lines.front();
  for (auto it = std::next(lines.begin()); it != lines.end(); ++it) {
    out += '\n';
    out += *it;
  }
  return out;
}

}  // namespace zolva
