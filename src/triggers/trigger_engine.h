#pragma once
// Compiled triggers: which of them a chat line fires and the texts each
// firing's actions carry.
//
// Word triggers share one Aho-Corasick pass over the folded line (letter case
// and full/half width ignored, as for alert words); patterns run through RE2,
// which takes time linear in the line whatever the pattern, behind an RE2::Set
// over all of them so that a line no pattern matches costs one pass. A line
// that fires nothing allocates nothing.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "triggers/trigger.h"

namespace zolva {

// Memory RE2 may use for one compiled pattern; a larger program fails to
// compile and keeps its trigger off.
inline constexpr long long kTriggerPatternMaxMem = 256 << 10;

// One chat line as the viewer shows it.
struct LineContext {
  std::string_view shown;      // the pane's text of the line's message (display_text)
  std::string_view color;      // the line's colour key, "#rrggbb" lower case
  std::string_view character;  // the logged-in character, "" when unknown
  std::string_view time;       // the bracket time as written
};

// What a trigger matches of a line's message: the pane's text of it
// (display_text), the message itself for the usual line that needs no
// change, else the display form written into `scratch`. The viewer and the
// tool both take it from here, so they match the same text.
std::string_view trigger_shown_text(std::string_view message, std::string& scratch);

// One trigger fired by one line, its action texts expanded and in their
// display form (display_text: no line breaks, no direction controls, cut at
// a bound), to be shown as plain text. Only the fields of actions that are
// on are filled.
struct Firing {
  std::size_t trigger = 0;  // index into TriggerSet::triggers()
  std::string show_text;
  std::string timer_name;
  std::string timer_text;
  std::string timer_warn_text;
  std::string speak_text;
  std::vector<std::string> ended_timers;  // expanded ends_timers
  bool operator==(const Firing&) const = default;
};

// Whether a pattern compiles as a trigger's would: "" when it does, else the
// engine's message (for the editor).
std::string check_trigger_pattern(std::string_view pattern);

class TriggerSet {
 public:
  TriggerSet();  // no triggers
  explicit TriggerSet(std::vector<Trigger> triggers);
  ~TriggerSet();
  TriggerSet(TriggerSet&&) noexcept;
  TriggerSet& operator=(TriggerSet&&) noexcept;

  const std::vector<Trigger>& triggers() const;
  std::size_t size() const;
  // Enabled and compiled: it can fire.
  bool active(std::size_t index) const;
  // Why a trigger that is enabled cannot fire ("" when it can or is off):
  // the engine's message for a pattern that does not compile, that a
  // trigger has no words, or that the set's bound on all words or all
  // patterns together is reached.
  const std::string& problem(std::size_t index) const;

  // The triggers the line fires, in list order, written into `out` (cleared
  // first; its capacity is reused). Returns out.size(). Keeps a scratch
  // buffer: one set is matched from one thread at a time.
  std::size_t match(const LineContext& line, std::vector<Firing>& out) const;
  std::vector<Firing> match(const LineContext& line) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zolva
