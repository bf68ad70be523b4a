// A trigger's pattern and words from a shared file, a template, and a chat
// line, separated by NUL bytes. Compiled and matched: a pattern either
// compiles or keeps its trigger off with a message, nothing stalls, and the
// texts of a firing are valid UTF-8 within their bound.
#include <string>

#include "core/display_text.h"
#include "core/unicode.h"
#include "fuzz_support.h"
#include "triggers/trigger_engine.h"
#include "triggers/trigger_text.h"

using namespace zolva;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzz::split(fuzz::as_text(data, size), '\0');
  const std::string pattern(parts.size() > 0 ? parts[0] : "");
  const std::string tmpl(parts.size() > 1 ? parts[1] : "{0}|{1}|{n}|{character}|{time}");
  const std::string message(parts.size() > 2 ? parts[2] : "");
  const std::string word(parts.size() > 3 ? parts[3] : pattern);
  // Everything read from a file is valid UTF-8 (the reader drops the rest).
  if (!is_valid_utf8(pattern) || !is_valid_utf8(tmpl) || !is_valid_utf8(word)) return 0;

  Trigger re;
  re.kind = Trigger::MatchKind::regex;
  re.pattern = pattern;
  re.show.on = re.timer.on = re.speak.on = true;
  re.show.text = re.timer.name = re.speak.text = tmpl;
  re.ends_timers = {tmpl};
  Trigger words = re;
  words.kind = Trigger::MatchKind::words;
  words.words = {word, pattern};
  const TriggerSet set({re, words});
  FUZZ_CHECK(set.active(0) == check_trigger_pattern(pattern).empty());
  FUZZ_CHECK(set.active(0) || !set.problem(0).empty());

  std::string scratch;
  const std::string_view shown = trigger_shown_text(message, scratch);
  FUZZ_CHECK(shown == display_text(message));
  for (const Firing& f : set.match({shown, "#ffffff", "ルナ", "[ 21時 05分 09秒 ]"})) {
    FUZZ_CHECK(f.trigger < 2);
    for (const std::string* s : {&f.show_text, &f.timer_name, &f.speak_text, &f.ended_timers.at(0)}) {
      // The display form may add its note of what it cut.
      FUZZ_CHECK(s->size() <= kMaxExpandedTextBytes + 64 && is_valid_utf8(*s));
    }
    FUZZ_CHECK(f.show_text == f.speak_text);
  }
  // A word from the line itself always fires its trigger (ASCII: folding
  // may join other characters with what follows them).
  const auto ascii = [](std::string_view s) {
    for (const char c : s)
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
  };
  if (ascii(shown) && ascii(word) && !trim(word).empty() &&
      shown.find(trim(word)) != std::string_view::npos) {
    bool fired = false;
    for (const Firing& f : set.match({shown, "", "", ""})) fired |= f.trigger == 1;
    FUZZ_CHECK(fired);
  }
  return 0;
}
