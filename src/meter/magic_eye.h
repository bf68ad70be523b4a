#pragma once
// The "魔法の目" buff countdown, one state per character key.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/clock.h"

namespace zolva {

// Character key while no character has been detected.
inline constexpr std::string_view UNKNOWN_CHARACTER = "(unknown)";

struct MagicEyeState {
  std::int64_t remaining_base_sec = 0;  // remaining time at the last update
  double updated_monotonic = 0.0;       // 0: never updated
  bool countdown_running = false;       // false: the time stands at remaining_base_sec

  // Applies one chat message at monotonic time now; true when the state changed.
  bool apply_message(std::string_view message, double now);
  std::int64_t remaining_sec(double now) const;

  bool operator==(const MagicEyeState&) const = default;
};

// The application's per-character states. The application passes the current
// character key (its current_character_name) to every call.
class MagicEyeTimer {
 public:
  explicit MagicEyeTimer(MonotonicClock clock = monotonic_seconds);

  // Applies a line's message to the character's state (creating it); true
  // when the state changed, so the figures need a refresh.
  bool apply_magic_eye_from_message(std::string_view character, std::string_view message);
  // The state kept for a character ("" counts as "(unknown)"), created when missing.
  MagicEyeState& magic_eye_state_for(std::string_view character);
  // Remaining seconds of the character's buff now; 0 without a state. Creates none.
  std::int64_t current_magic_eye_remaining_sec(std::string_view character) const;
  // Hands the countdown gathered under "(unknown)" to a newly detected character
  // unless that character's own record is at least as recent.
  void assign_unknown_magic_eye_to(std::string_view character);

  double now() const { return clock_(); }

  std::map<std::string, MagicEyeState, std::less<>> magic_eye_states;

 private:
  MonotonicClock clock_;
};

}  // namespace zolva
