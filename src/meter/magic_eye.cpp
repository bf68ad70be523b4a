/*
 * Turns chat lines about the buff into a countdown per character. A recognised line stores its
 * duration and the clock reading, and nothing ticks afterwards: each query derives the remaining
 * time from those two values. Lines arriving without a character name gather under a placeholder
 * key until they are handed to a named one.
 */
#include "meter/magic_eye.h"

#include <algorithm>
#include <cmath>

#include "meter/recognizers.h"

namespace zolva {

namespace {

std::string_view key_of(std::string_view character) {
  return character.empty() ? UNKNOWN_CHARACTER : character;
}

}  // namespace

bool MagicEyeState::apply_message(std::string_view message, double now) {
  // Kind and duration must both be read before any field is written, so a rejected message leaves
  // the running countdown intact.
  const auto kind = classify_magic_eye_message(message);
  if (!kind) return false;
  const auto seconds = magic_eye_duration_seconds(message);
  if (!seconds) return false;
  remaining_base_sec = std::max<std::int64_t>(0, *seconds);
  updated_monotonic = now;
  countdown_running = *kind == MagicEyeKind::start;
  return true;
}

// Elapsed time is rounded up: a base of 10 started at 100.0 and read at 102.5 gives 10 - 3 = 7.
std::int64_t MagicEyeState::remaining_sec(double now) const {
  if (remaining_base_sec <= 0 || updated_monotonic <= 0.0) return 0;
  if (!countdown_running) return remaining_base_sec;
  const double passed = std::max(0.0, now - updated_monotonic);
  if (passed >= static_cast<double>(remaining_base_sec)) return 0;
  // Truncating base - passed toward zero equals base - ceil(passed) while positive.
  return std::max<std::int64_t>(0, remaining_base_sec - static_cast<std::int64_t>(std::ceil(passed)));
}

MagicEyeTimer::MagicEyeTimer(MonotonicClock clock) : clock_(std::move(clock)) {}

bool MagicEyeTimer::apply_magic_eye_from_message(std::string_view character, std::string_view message) {
  MagicEyeState& state = magic_eye_state_for(character);
  // Nearly every line is about something else: the clock is read only for
  // the buff's own lines.
  if (!mentions_magic_eye(message)) return false;
  return state.apply_message(message, now());
}

MagicEyeState& MagicEyeTimer::magic_eye_state_for(std::string_view character) {
  const std::string_view key = key_of(character);
  auto it = magic_eye_states.find(key);
  if (it == magic_eye_states.end()) it = magic_eye_states.emplace(std::string(key), MagicEyeState{}).first;
  return it->second;
}

std::int64_t MagicEyeTimer::current_magic_eye_remaining_sec(std::string_view character) const {
  const auto it = magic_eye_states.find(key_of(character));
  return it == magic_eye_states.end() ? 0 : it->second.remaining_sec(now());
}

void MagicEyeTimer::assign_unknown_magic_eye_to(std::string_view character) {
  if (character.empty() || character == UNKNOWN_CHARACTER) return;
  const auto unknown = magic_eye_states.find(UNKNOWN_CHARACTER);
  if (unknown == magic_eye_states.end() || unknown->second.remaining_base_sec <= 0) return;
  const MagicEyeState handed = unknown->second;
  const auto own = magic_eye_states.find(character);
  // Equal times keep the character's own record, so repeating the call after a handover changes
  // nothing. The placeholder's entry is copied, not erased, and stays available to another
  // character.
  if (own != magic_eye_states.end() && own->second.updated_monotonic >= handed.updated_monotonic) return;
  magic_eye_states.insert_or_assign(std::string(character), handed);
}

}  // namespace zolva
