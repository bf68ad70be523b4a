#pragma once
// A trigger: the player's own match on a chat line and what it sets off.
// Plain records; compiling (trigger_engine.h), the file (trigger_file.h) and
// the running timers (trigger_timers.h) build on them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolva {

// Trigger files are shared between players, so every count and length has a
// ceiling: a hostile file can make nothing huge. Reading skips what is over.
inline constexpr std::size_t kMaxTriggers = 2000;
inline constexpr std::size_t kMaxTriggerWords = 100;      // per trigger
inline constexpr std::size_t kMaxTriggerWordBytes = 200;  // per word
inline constexpr std::size_t kMaxTriggerPatternBytes = 1000;
inline constexpr std::size_t kMaxTriggerTextBytes = 1000;  // names, templates, paths
inline constexpr std::size_t kMaxTriggerEndsTimers = 20;
inline constexpr double kMaxTriggerSeconds = 24 * 3600.0;  // show and timer durations
inline constexpr int kMinTriggerTextSize = 6;              // pt
inline constexpr int kMaxTriggerTextSize = 200;

// Texts below are templates (see trigger_text.h): {1}..{9}, {name} of a
// named capture, {character}, {time}.

struct ShowAction {
  bool on = false;
  std::string text;
  std::string color = "#ffffff";  // "#rrggbb"
  int size = 28;                  // points
  double seconds = 5.0;
  bool operator==(const ShowAction&) const = default;
};

// What a timer that is already running does when it is started again.
enum class TimerRepeat {
  restart,  // starts over from the full duration
  keep,     // runs on; the new start is ignored
  another,  // a second bar of the same name runs beside it
};
std::string_view timer_repeat_name(TimerRepeat repeat);  // "restart", "keep", "another"
std::optional<TimerRepeat> timer_repeat_from_name(std::string_view name);

struct TimerAction {
  bool on = false;
  std::string name;  // identifies the bar for repeat and for ends_timers
  double seconds = 60.0;
  std::string text;                  // the bar's caption ("" shows the name)
  double warn_before_seconds = 0.0;  // 0: no warning
  std::string warn_text;             // "" shows no text at the warning
  std::string warn_sound;            // "" none, "chime", or a WAV path
  TimerRepeat repeat = TimerRepeat::restart;
  bool operator==(const TimerAction&) const = default;
};

struct SoundAction {
  bool on = false;
  std::string wav;  // "" plays the chime
  bool operator==(const SoundAction&) const = default;
};

struct SpeakAction {
  bool on = false;
  std::string text;
  bool operator==(const SpeakAction&) const = default;
};

struct Trigger {
  std::string id;  // stable across edits and files; import replaces by it
  std::string name;
  bool enabled = true;
  std::string group;  // "" for the top of the list

  enum class MatchKind { words, regex };
  MatchKind kind = MatchKind::words;
  std::vector<std::string> words;  // any of them, folded as alert words are
  std::string pattern;             // RE2 syntax, on the shown text

  std::string color_filter;      // a colour key like "#c896c8"; "" any
  std::string character_filter;  // "" any

  ShowAction show;
  TimerAction timer;
  SoundAction sound;
  SpeakAction speak;
  std::vector<std::string> ends_timers;  // names (templates) of timers a match ends

  bool operator==(const Trigger&) const = default;
};

std::string_view match_kind_name(Trigger::MatchKind kind);  // "words", "regex"
std::optional<Trigger::MatchKind> match_kind_from_name(std::string_view name);

// A fresh id for a new trigger: 16 hex digits from the seed (a clock reading
// or a counter), different from every id in `taken`.
std::string new_trigger_id(unsigned long long seed, const std::vector<Trigger>& taken);

}  // namespace zolva
