/*
 * Runs a trigger file over chat logs and prints what each match would do, without doing it. The
 * trigger file is read and parsed first, and a failure there ends the command before a log is
 * opened. Each log entry then goes through one TriggerSet, and each resulting Firing is paired
 * with its Trigger to make a JSON line or a text block. Matches collect in one OutputBuffer on
 * standard output, while notes about triggers and files go to standard error.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "core/path_utf8.h"
#include "triggers/trigger_engine.h"
#include "triggers/trigger_file.h"

namespace zolva::cli {

namespace {

const std::string& triggers_usage() {
  static const std::string usage =
      "usage: zolva-logtool triggers --file TRIGGERS.json [--json] [--character NAME] LOG...\n"
      "\n"
      "Runs the triggers of a trigger file over every chat line of the logs (\"-\"\n"
      "for standard input), read as the viewer reads them, and prints each match\n"
      "with the line's time and the texts its actions would show. Nothing in the\n"
      "file runs but matching: no sound plays, no voice speaks.\n"
      "\n"
      "options:\n" +
      option_help("  --file FILE         ", "the trigger file (as exported by the viewer)") +
      option_help("  --character NAME    ",
                  "the logged-in character, for {character} and the triggers that name one") +
      option_help("  --json              ",
                  "one JSON object a match: the line's bracket_time, color, message, then"
                  " trigger, trigger_id and, for each action that is on, its object (show,"
                  " timer, sound, speak) and ends_timers") +
      "  -h, --help          show this help\n";
  return usage;
}

// The whole message goes through terminal_text() because it can hold trigger names and paths with
// control characters.
void note(const std::string& text) {
  std::fprintf(stderr, "zolva-logtool triggers: %s\n", terminal_text(text).c_str());
}

// Settings such as color and seconds come from the trigger, while texts and timer names come from
// the firing. An action that is off gets no member, and ends_timers is left out when no timer
// ended.
Json firing_json(const Entry& e, const Trigger& t, const Firing& f) {
  Json j = entry_json(e);
  j.erase("sec_of_day");
  j["trigger"] = t.name;
  j["trigger_id"] = t.id;
  if (t.show.on) {
    j["show"] = {
        {"text", f.show_text}, {"color", t.show.color}, {"size", t.show.size}, {"seconds", t.show.seconds}};
  }
  if (t.timer.on) {
    j["timer"] = {
        {"name", f.timer_name},           {"seconds", t.timer.seconds},
        {"text", f.timer_text},           {"warn_before_seconds", t.timer.warn_before_seconds},
        {"warn_text", f.timer_warn_text}, {"repeat", std::string(timer_repeat_name(t.timer.repeat))}};
  }
  if (t.sound.on) j["sound"] = {{"wav", t.sound.wav.empty() ? std::string("chime") : t.sound.wav}};
  if (t.speak.on) j["speak"] = {{"text", f.speak_text}};
  if (!f.ended_timers.empty()) j["ends_timers"] = f.ended_timers;
  return j;
}

// Drops a trailing ".0" so that whole seconds read as integers: 30.0 is dumped as "30.0" and
// becomes "30", while 2.5 stays "2.5".
std::string seconds_text(double s) {
  std::string out = dump_json_text(Json(s));
  if (out.ends_with(".0")) out.resize(out.size() - 2);
  return out;
}

void append_firing_text(std::string& out, const Entry& e, const Trigger& t, const Firing& f) {
  out += terminal_text(e.bracket_time) + " " + terminal_text(t.name) + ": " + terminal_text(e.message) + "\n";
  if (t.show.on) {
    out += "  show: " + terminal_text(f.show_text) + " (" + t.show.color + ", " +
           std::to_string(t.show.size) + "pt, " + seconds_text(t.show.seconds) + "s)\n";
  }
  if (t.timer.on) {
    out += "  timer: " + terminal_text(f.timer_name) + " " + seconds_text(t.timer.seconds) + "s";
    if (!f.timer_text.empty()) out += " " + terminal_text(f.timer_text);
    // The text form mentions a warning only when its lead time is above zero, giving for example
    // "30s (warning 5s before: text)"; the JSON form carries both warning members regardless.
    if (t.timer.warn_before_seconds > 0) {
      out += " (warning " + seconds_text(t.timer.warn_before_seconds) + "s before";
      if (!f.timer_warn_text.empty()) out += ": " + terminal_text(f.timer_warn_text);
      out += ")";
    }
    out += "\n";
  }
  if (t.sound.on) out += "  sound: " + terminal_text(t.sound.wav.empty() ? "chime" : t.sound.wav) + "\n";
  if (t.speak.on) out += "  speak: " + terminal_text(f.speak_text) + "\n";
  for (const std::string& name : f.ended_timers) out += "  ends timer: " + terminal_text(name) + "\n";
}

}  // namespace

int cmd_triggers(const Args& args) {
  const ParsedOptions opts =
      parse_options(args, {{"--file", true}, {"--character", true}, {"--json", false}});
  if (opts.help && opts.error.empty()) {
    write_out(triggers_usage());
    return 0;
  }
  const auto file = opts.values.find("--file");
  // Past this check `file` can be dereferenced and there is at least one log to read.
  if (!opts.error.empty() || opts.positional.empty() || file == opts.values.end()) {
    note(opts.error.empty() ? "a trigger file (--file) and at least one log are needed" : opts.error);
    std::fputs(triggers_usage().c_str(), stderr);
    return 2;
  }
  const std::optional<std::string> bytes = read_file_bytes(path_from_utf8(file->second));
  if (!bytes) {
    note("cannot read " + file->second);
    return 1;
  }
  TriggerFileRead read = parse_trigger_file(*bytes);
  if (!read.ok) {
    note(file->second + ": " + read.error);
    return 1;
  }
  for (const SkippedTrigger& s : read.skipped) {
    // The index counts from zero and the note from one, so index 0 is reported as entry 1.
    note("entry " + std::to_string(s.index + 1) + (s.name.empty() ? "" : " (" + s.name + ")") +
         " skipped: " + s.reason);
  }
  const TriggerSet set(std::move(read.triggers));
  // A trigger with a problem is named here but does not stop the run or change the exit status.
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (!set.problem(i).empty()) note("trigger " + set.triggers()[i].name + " is off: " + set.problem(i));
  }

  const bool json = opts.flags.contains("--json");
  const auto character = opts.values.find("--character");
  const std::string who = character == opts.values.end() ? std::string() : character->second;
  int status = 0;
  OutputBuffer out;
  // Both live outside the handler so that their storage can serve line after line.
  std::string scratch;
  std::vector<Firing> firings;
  for (const std::string& path : opts.positional) {
    std::string error;
    const bool ok = for_each_log_entry(
        path,
        [&](Entry&& e) {
          const LineContext line{trigger_shown_text(e.message, scratch), e.color, who, e.bracket_time};
          // Leaves before `firings` is looked at, so a line without a match prints nothing.
          if (set.match(line, firings) == 0) return;
          for (const Firing& f : firings) {
            // Firing::trigger is a position in the set's list, not the trigger_id that is printed.
            const Trigger& t = set.triggers()[f.trigger];
            if (json) {
              out.text() += json_line(firing_json(e, t, f));
              out.text() += '\n';
            } else {
              append_firing_text(out.text(), e, t, f);
            }
          }
          // Checked once a line, after all its firings, so a large piece written here ends on a
          // whole match.
          out.spill();
        },
        &error);
    if (!ok) {
      // Keeps the matches found before the failure ahead of the note; the next log is still read.
      out.flush();
      note(error);
      status = 1;
    }
  }
  out.flush();
  return status;
}

}  // namespace zolva::cli
