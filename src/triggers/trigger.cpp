/*
 * Maps the timer repeat and match kind enums to fixed words and back, and makes trigger ids. Both
 * directions must spell each word alike, or a name would not convert back.
 */
#include "triggers/trigger.h"

#include <cstdio>

namespace zolva {

std::string_view timer_repeat_name(TimerRepeat repeat) {
  switch (repeat) {
    case TimerRepeat::keep:
      return "keep";
    case TimerRepeat::another:
      return "another";
    // Leaves the switch so that a value outside the enum also gets "restart".
    case TimerRepeat::restart:
      break;
  }
  return "restart";
}

std::optional<TimerRepeat> timer_repeat_from_name(std::string_view name) {
  if (name == "restart") return TimerRepeat::restart;
  if (name == "keep") return TimerRepeat::keep;
  if (name == "another") return TimerRepeat::another;
  return std::nullopt;
}

std::string_view match_kind_name(Trigger::MatchKind kind) {
  return kind == Trigger::MatchKind::regex ? "regex" : "words";
}

std::optional<Trigger::MatchKind> match_kind_from_name(std::string_view name) {
  if (name == "words") return Trigger::MatchKind::words;
  if (name == "regex") return Trigger::MatchKind::regex;
  return std::nullopt;
}

std::string new_trigger_id(unsigned long long seed, const std::vector<Trigger>& taken) {
  // Ends after at most taken.size() + 1 passes: the odd step and the reversible mixing repeat no
  // 64-bit value before all have come up.
  for (;;) {
    // splitmix64: neighbouring seeds give unrelated ids.
    seed += 0x9e3779b97f4a7c15ULL;
    unsigned long long z = seed;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // 16 zero-padded digits and the terminating null.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", z);
    std::string id(buf);
    bool used = false;
    for (const Trigger& t : taken) used |= t.id == id;
    if (!used) return id;
  }
}

}  // namespace zolva
