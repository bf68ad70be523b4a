#pragma once
// The chat-line pattern, matched without regard to case and searched anywhere
// in the line:
//   <font[^>]*color="white"[^>]*>\s*(\[[^\]]+\])\s*</font>\s*
//   <font[^>]*color="([^"]+)"[^>]*>(.*?)</font>
// A hand-written scanner with the meaning a backtracking engine gives it
// (leftmost match; greedy [^>]*, lazy .*?), in time linear in the line: a
// regex engine needs quadratic time on hostile lines.
#include <cstdint>
#include <optional>
#include <string_view>

namespace zolva {

struct LineMatch {
  std::string_view bracket_time;   // group 1
  std::string_view color;          // group 2, as written
  std::string_view markup;         // group 3
  bool plain = false;              // true: the markup is known to hold no "<" or "&"
  bool tag_free = false;           // true: the markup is known to hold no "<"
  bool escape_free = false;        // true: plain, and known to hold no control character, '"' or '\\'
  std::int64_t game_seconds = -1;  // the time's seconds when it has the game's own form, else -1
};

std::optional<LineMatch> scan_entry_line(std::string_view line);

// The scanner without its shortcut for the usual line: the reference the
// shortcut must match.
std::optional<LineMatch> scan_entry_line_general(std::string_view line);

}  // namespace zolva
