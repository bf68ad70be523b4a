#pragma once
// The totals a meter session counts, and how each one is kept and shown
// outside the meter window. A new total is an enumerator and its row here:
// the meter, the recorder, the history store and `zolva-logtool history`
// walk the rows, and the store adds the column to older files.
#include <array>
#include <cstddef>
#include <string_view>

#include "meter/tally.h"

namespace zolva {

// In the order of the rows, which is the order of the history's columns.
enum class SessionTotal {
  exp_total,
  rune_total,
  kill_count,
  elso_total,
  map_fragment_total,
  rubicona_powder_total,
  rubicona_crystal_total,
  holy_water_count,  // automatic holy-water conversions
  count_,            // no total: how many there are
};
inline constexpr std::size_t kSessionTotalCount = static_cast<std::size_t>(SessionTotal::count_);

struct SessionTotalRow {
  SessionTotal total;
  std::string_view column;    // the history file's column
  std::string_view json_key;  // the tool's --json key (history and meter)
  std::string_view csv_header;
  std::string_view text_label;  // the tool's text line; "" to leave it out
  int text_position;            // its place on that line
  bool text_per_hour;           // the line adds its rate per hour
  int since_version;            // the history schema version that added the column
};

inline constexpr std::array<SessionTotalRow, kSessionTotalCount> SESSION_TOTALS = {{
    {SessionTotal::exp_total, "exp", "exp_total", "exp_total", "経験値", 0, true, 1},
    {SessionTotal::rune_total, "rune", "rune_total", "rune_total", "", 0, false, 1},
    {SessionTotal::kill_count, "kills", "kill_count", "kill_count", "討伐数", 2, false, 1},
    {SessionTotal::elso_total, "elso", "elso_total", "elso_total", "ELSO", 1, true, 1},
    {SessionTotal::map_fragment_total, "map_fragments", "map_fragment_total", "map_fragment_total", "", 0,
     false, 1},
    {SessionTotal::rubicona_powder_total, "rubicona_powder", "rubicona_powder_total", "rubicona_powder_total",
     "", 0, false, 1},
    {SessionTotal::rubicona_crystal_total, "rubicona_crystal", "rubicona_crystal_total",
     "rubicona_crystal_total", "", 0, false, 1},
    {SessionTotal::holy_water_count, "holy_waters", "holy_water_count", "holy_water_count", "", 0, false, 1},
}};

constexpr std::size_t session_total_index(SessionTotal t) { return static_cast<std::size_t>(t); }

// Rows are found by their enumerator's value; a total without its row fails here.
static_assert([] {
  for (std::size_t i = 0; i < SESSION_TOTALS.size(); ++i)
    if (session_total_index(SESSION_TOTALS[i].total) != i) return false;
  return true;
}());

constexpr const SessionTotalRow& session_total_row(SessionTotal t) {
  return SESSION_TOTALS[session_total_index(t)];
}

// One value per total.
struct SessionTotals {
  std::array<Tally, kSessionTotalCount> values;

  Tally& operator[](SessionTotal t) { return values[session_total_index(t)]; }
  const Tally& operator[](SessionTotal t) const { return values[session_total_index(t)]; }

  bool operator==(const SessionTotals&) const = default;
};

}  // namespace zolva
