#pragma once
// Chat text comes from other players, and what a display does with it must
// not be theirs to choose: a line separator in a message would start a row
// of its own that looks like the game's, under no time stamp of its own; a
// bidirectional control would reverse what follows it; a line of megabytes
// would take the display seconds to lay out. Every display of chat text
// shows it through these. The log file and the tool keep the text whole.
#include <cstddef>
#include <string>
#include <string_view>

namespace zolva {

// How much of one chat text a display shows; the rest is cut with a note of
// how much was left out.
inline constexpr std::size_t DISPLAY_TEXT_MAX_BYTES = 4096;

// True when display_text(text) would differ from text. A scan without a
// copy, so that the usual line goes to the display as it is.
bool needs_display_change(std::string_view text, std::size_t max_bytes = DISPLAY_TEXT_MAX_BYTES);

// Appends text as one row of a display: control characters (line breaks
// included) as their visible pictures ("␊", "␍", "␛"), the Unicode line and
// paragraph separators as "␤", bidirectional controls as a named mark
// ("‹RLO›"), and past max_bytes cut at a character boundary with
// "…(以下{N}バイト省略)". Tabs stay. Invalid UTF-8 becomes U+FFFD.
void append_display_text(std::string& out, std::string_view text,
                         std::size_t max_bytes = DISPLAY_TEXT_MAX_BYTES);
std::string display_text(std::string_view text, std::size_t max_bytes = DISPLAY_TEXT_MAX_BYTES);

}  // namespace zolva
