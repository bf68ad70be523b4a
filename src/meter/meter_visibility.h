#pragma once
// The meter window's section switches: which sections and rows it shows.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "core/json_file.h"

namespace zolva {

using MeterVisibility = std::map<std::string, bool, std::less<>>;

// Key and the label the settings show for it, in display order.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 8> METER_VISIBILITY_LABELS{{
    {"basic_exp", "経験値/ルーン/聖水"},
    {"magic_eye", "魔法の目"},
    {"map_fragment", "地図の切れ端"},
    {"kill_count", "討伐数"},
    {"holy_water_logs", "聖水自動変換ログ"},
    {"elso", "ELSO"},
    {"rubicona", "ルビコナコア"},
    {"recent_chart", "経験値グラフ"},
}};

// The switch of the meter window's chart, the one section that shows no figure.
inline constexpr std::string_view METER_CHART_SECTION = "recent_chart";

// Every section on.
MeterVisibility default_meter_visibility();

// The switches from a stored "meter_visibility" value: an object gives each
// key the truth of its value (missing keys on); anything else
// gives every key on. Other keys are dropped.
MeterVisibility read_meter_visibility(const Json& stored);

// The switch of key; on for a key the map lacks.
bool meter_visible(const MeterVisibility& visibility, std::string_view key);

// The stored form: every key in display order.
Json meter_visibility_json(const MeterVisibility& visibility);

}  // namespace zolva
