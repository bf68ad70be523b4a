#pragma once
// The display texts of the session meter and the magic-eye countdown, as the
// meter window shows them. Pure functions of the meter's state.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "meter/session_meter.h"
#include "meter/session_totals.h"
#include "meter/tally.h"

namespace zolva {

// What a figure shows, and so how a refresh makes its text.
enum class FigureKind {
  Total,      // a counted total, grouped
  Rate,       // its whole gain per hour
  HolyRate,   // experience as holy waters per hour, two decimals
  Elapsed,    // running time
  MagicEye,   // the current character's buff countdown
  Breakdown,  // one line per amount
  HolyLog,    // the recent automatic holy-water conversions
  Button,     // the start/stop button's text
  State,      // the running state beside it
};

// Where the meter window puts a figure.
enum class FigurePlace { Basic, Extra, Card, Controls };

using MeterBreakdown = std::map<Tally, std::uint64_t>;

// One figure of the meter. A new counted gain is a row of SESSION_TOTALS
// plus its figures here: the window, the settings switches, the cache and
// `zolva-logtool meter` all read this table.
struct MeterFigure {
  std::string_view name;     // its value's name, and its label's object name
  std::string_view caption;  // the window's caption (a card's title); the tool's too
  std::string_view section;  // the switch of METER_VISIBILITY_LABELS that shows it
  FigurePlace place;
  FigureKind kind;
  std::string_view initial;                           // the text before the first refresh
  std::optional<SessionTotal> total;                  // Total, Rate, HolyRate
  MeterBreakdown SessionMeter::*breakdown = nullptr;  // Breakdown
  std::string_view unit;                              // Breakdown: between amount and count
  std::string_view json_key;                          // Total, Breakdown: the tool's --json key
  int json_position = -1;                             // its place there (keys keep their old order)
};

namespace figure_rows {
using P = FigurePlace;
using Total = SessionTotal;
using Breakdown = MeterBreakdown SessionMeter::*;

// Its --json key is the total's own.
constexpr MeterFigure total(std::string_view name, std::string_view caption, std::string_view section,
                            P place, Total total, int json_position) {
  return {name,         caption, section, place, FigureKind::Total,
          "0",          total,   nullptr, "",    session_total_row(total).json_key,
          json_position};
}
constexpr MeterFigure rate(std::string_view name, std::string_view caption, std::string_view section, P place,
                           Total total, FigureKind kind = FigureKind::Rate, std::string_view initial = "0") {
  return {name, caption, section, place, kind, initial, total, nullptr, "", "", -1};
}
constexpr MeterFigure breakdown(std::string_view name, std::string_view caption, std::string_view section,
                                Breakdown breakdown, std::string_view unit, std::string_view json_key,
                                int json_position) {
  return {name,         caption,   section, P::Card,  FigureKind::Breakdown, "",
          std::nullopt, breakdown, unit,    json_key, json_position};
}
constexpr MeterFigure other(std::string_view name, std::string_view caption, std::string_view section,
                            P place, FigureKind kind, std::string_view initial) {
  return {name, caption, section, place, kind, initial, std::nullopt, nullptr, "", "", -1};
}
}  // namespace figure_rows

// In the window's order within each place; the tool prints the totals and
// breakdowns in this order too.
inline constexpr std::array<MeterFigure, 21> METER_FIGURES = [] {
  using namespace figure_rows;
  using S = SessionMeter;
  using K = FigureKind;
  using enum SessionTotal;
  return std::array<MeterFigure, 21>{{
      total("exp_total_var", "経験値", "basic_exp", P::Basic, exp_total, 0),
      rate("exp_h_var", "経験値/時", "basic_exp", P::Basic, exp_total),
      rate("holy_h_var", "聖水/時", "basic_exp", P::Basic, exp_total, K::HolyRate, "聖水/時 0.00"),
      total("rune_total_var", "ルーン経験値", "basic_exp", P::Basic, rune_total, 1),
      rate("rune_h_var", "ルーン経験値/時", "basic_exp", P::Basic, rune_total),
      total("kill_total_var", "討伐数", "kill_count", P::Basic, kill_count, 2),
      rate("kill_h_var", "討伐/時", "kill_count", P::Basic, kill_count),
      total("elso_total_var", "ELSO 総獲得", "elso", P::Basic, elso_total, 5),
      rate("elso_h_var", "ELSO/時", "elso", P::Basic, elso_total),
      other("elapsed_var", "計測時間", "basic_exp", P::Basic, K::Elapsed, "00:00:00"),
      total("fragment_total_var", "地図切れ端 総数", "map_fragment", P::Extra, map_fragment_total, 3),
      other("magic_eye_var", "魔法の目 残り", "magic_eye", P::Extra, K::MagicEye, "00:00:00"),
      total("rubicona_powder_total_var", "ルビコナコア粉 総数", "rubicona", P::Extra, rubicona_powder_total,
            7),
      rate("rubicona_powder_h_var", "ルビコナコア粉/時", "rubicona", P::Extra, rubicona_powder_total),
      total("rubicona_crystal_total_var", "ルビコナコア結晶 総数", "rubicona", P::Extra,
            rubicona_crystal_total, 8),
      rate("rubicona_crystal_h_var", "ルビコナコア結晶/時", "rubicona", P::Extra, rubicona_crystal_total),
      breakdown("meter_fragment_breakdown_var", "地図切れ端", "map_fragment", &S::map_fragment_breakdown,
                "個: ", "map_fragment_breakdown", 4),
      breakdown("meter_elso_breakdown_var", "ELSO", "elso", &S::elso_breakdown, "Elso: ", "elso_breakdown",
                6),
      other("holy_water_logs", "聖水自動変換ログ", "holy_water_logs", P::Card, K::HolyLog, ""),
      other("meter_btn_var", "", "", P::Controls, K::Button, "計測開始"),
      other("meter_state_var", "", "", P::Controls, K::State, "計測: 停止中"),
  }};
}();

// The row of a figure by name; METER_FIGURES.size() for none.
constexpr std::size_t meter_figure_index(std::string_view name) {
  for (std::size_t i = 0; i < METER_FIGURES.size(); ++i)
    if (METER_FIGURES[i].name == name) return i;
  return METER_FIGURES.size();
}

// Every figure's text, in table order, initialised to its text before the
// first refresh.
struct MeterFigures {
  MeterFigures();

  std::array<std::string, METER_FIGURES.size()> texts;

  // By name; a name outside the table is a programming error.
  const std::string& operator[](std::string_view name) const;
  std::string& operator[](std::string_view name);

  bool operator==(const MeterFigures&) const = default;
};

// The figures of one refresh (_update_stats); magic_eye_remaining_sec is the
// current character's remaining buff time.
MeterFigures meter_figures(const SessionMeter& meter, std::int64_t magic_eye_remaining_sec);

// The texts of the kinds that every refresh makes anew (Elapsed, MagicEye,
// Button, State); "" for the others.
std::string plain_figure_text(FigureKind kind, const SessionMeter& meter, std::int64_t elapsed_sec,
                              std::int64_t magic_eye_remaining_sec);

// "聖水/時 " and the holy waters per hour with two decimals.
std::string holy_water_rate_text(const Tally& exp_total, std::int64_t elapsed_sec);

// Hours:minutes:seconds, at least two digits each, hours unbounded; negatives read as 0.
std::string format_hms(std::int64_t sec);

// Longest number shown in full where the display is bounded (the viewer's
// meter); a longer one shows its leading digits.
inline constexpr std::size_t kMaxShownDigits = 30;

// A number given by its leading decimal digits and its whole length, bounded:
// grouped in full up to kMaxShownDigits digits, else its first digits,
// grouped as in the full number, then "…(" length "桁)", as
// "1,234,567,890,123…(1,000,000桁)".
std::string bounded_number_text(std::string_view leading_digits, std::uint64_t total_digits);
// The same of a whole tally.
std::string bounded_tally_text(const Tally& t);

// One line per amount, most frequent first: the amount, `unit`, the count
// and "件" ("3個: 12件"), or "(まだありません)"; `bounded` writes each
// amount with bounded_tally_text.
std::string format_breakdown(const MeterBreakdown& breakdown, std::string_view unit, bool bounded = false);
// The map fragments' ("3個: 12件").
std::string format_map_fragment_breakdown(const std::map<Tally, std::uint64_t>& breakdown,
                                          bool bounded = false);
// The same for ELSO ("3,000Elso: 2件").
std::string format_elso_breakdown(const std::map<Tally, std::uint64_t>& breakdown, bool bounded = false);

// A record of recent messages (oldest first) as one text, or "(まだありません)".
std::string format_meter_log(const std::deque<std::string>& lines);

// Status-line texts of the meter's controls.
inline constexpr std::string_view METER_RESET_STATUS = "計測をリセットしました";
inline constexpr std::string_view METER_STARTED_STATUS = "計測を開始しました";
inline constexpr std::string_view METER_STOPPED_STATUS = "計測を停止しました";
// The text after a toggle that left the meter running or stopped.
inline std::string_view meter_toggle_status(bool running_now) {
  return running_now ? METER_STARTED_STATUS : METER_STOPPED_STATUS;
}

}  // namespace zolva
