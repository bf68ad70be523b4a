#pragma once
// Colours of task rows and badges.
#include <string>
#include <string_view>

#include "core/json_file.h"
#include "tasks/random_source.h"

namespace zolva {

inline constexpr std::string_view TASK_DEFAULT_COLOR = "#d6e8ff";
inline constexpr std::string_view TASK_TEXT_DARK = "#231933";
inline constexpr std::string_view TASK_TEXT_LIGHT = "#f7f1ff";

// "#" and six hexadecimal digits (surrounding white space allowed) in lower
// case; anything else gives the fallback unchanged.
std::string normalize_hex_color(std::string_view value, std::string_view fallback = TASK_DEFAULT_COLOR);
// A stored value: only texts can hold a colour.
std::string normalize_hex_color_value(const Json& value, std::string_view fallback = TASK_DEFAULT_COLOR);

// Dark text on light backgrounds (luminance 186 and above), light text otherwise.
std::string text_color_for_bg(std::string_view color_hex);

// Each channel uniformly from 190 to 245, so the dark text always suits it.
std::string generate_pastel_color(const RandomSource& rng);

}  // namespace zolva
