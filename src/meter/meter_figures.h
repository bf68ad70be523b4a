#pragma once
// The display texts of the session meter and the magic-eye countdown, as the
// meter window shows them. Pure functions of the meter's state.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "meter/session_meter.h"
#include "meter/tally.h"

namespace zolva {

// Every figure, initialised to its text before the first refresh.
struct MeterFigures {
  std::string exp_total_var = "0";
  std::string exp_h_var = "0";
  std::string holy_h_var = "聖水/時 0.00";
  std::string rune_total_var = "0";
  std::string rune_h_var = "0";
  std::string kill_total_var = "0";
  std::string kill_h_var = "0";
  std::string fragment_total_var = "0";
  std::string elso_total_var = "0";
  std::string elso_h_var = "0";
  std::string rubicona_powder_total_var = "0";
  std::string rubicona_powder_h_var = "0";
  std::string rubicona_crystal_total_var = "0";
  std::string rubicona_crystal_h_var = "0";
  std::string elapsed_var = "00:00:00";
  std::string magic_eye_var = "00:00:00";
  std::string meter_btn_var = "計測開始";
  std::string meter_state_var = "計測: 停止中";
  std::string meter_fragment_breakdown_var;
  std::string meter_elso_breakdown_var;

  bool operator==(const MeterFigures&) const = default;
};

// The figures of one refresh (_update_stats); magic_eye_remaining_sec is the
// current character's remaining buff time.
MeterFigures meter_figures(const SessionMeter& meter, std::int64_t magic_eye_remaining_sec);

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

// One line per amount, most frequent first ("3個: 12件"), or "(まだありません)";
// `bounded` writes each amount with bounded_tally_text.
std::string format_map_fragment_breakdown(const std::map<Tally, std::uint64_t>& breakdown, bool bounded = false);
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
