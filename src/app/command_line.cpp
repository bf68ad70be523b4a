/*
 * Turns the argument words into options to run with, or into a text and an exit status. The words
 * are walked once: help and a bad option end the walk on the spot, while unrecognised words are
 * gathered and reported together at the end, so "x --help" still prints the help. The parsed
 * values are raw; the interval is brought into range and the folder resolved by the two functions
 * at the end.
 */
#include "app/command_line.h"

#include <algorithm>
#include <climits>

#include "app/config_keys.h"
#include "app/path_text.h"
#include "core/unicode.h"
#include "core/zolva_version.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDescription = "Zolva log viewer (Desktop/Tk)";

std::string usage_line(std::string_view prog) {
  return "usage: " + std::string(prog) + " [-h] [--dir DIR] [--interval-ms INTERVAL_MS]\n";
}

std::string help_text(std::string_view prog) {
  return usage_line(prog) + "\n" + std::string(kDescription) +
         "\n\n"
         "options:\n"
         "  -h, --help            show this help message and exit\n"
         "  --dir DIR             Directory containing ZolvaChatLog_*.html\n"
         "  --interval-ms INTERVAL_MS\n"
         "                        Polling interval in milliseconds\n";
}

CommandLineOutcome usage_error(std::string_view prog, const std::string& message) {
  CommandLineOutcome r;
  r.exit_status = 2;
  r.err = usage_line(prog) + std::string(prog) + ": error: " + message + "\n";
  return r;
}

// An integer as a conventional parser reads one: blanks around it, a sign,
// digits of any script, single underscores between digits. Saturates.
std::optional<long long> parse_integer(std::string_view text) {
  const std::string_view s = trim(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long value = 0;
  bool any = false;
  bool after_underscore = false;
  while (i < s.size()) {
    if (s[i] == '_') {
      // An underscore needs a digit before it here and one after it by the check below the loop:
      // "1_000" reads as 1000, while "_1", "1__0" and "1_" are refused.
      if (!any || after_underscore) return std::nullopt;
      after_underscore = true;
      ++i;
      continue;
    }
    const int d = digit_value(next_code_point(s, i));
    if (d < 0) return std::nullopt;
    // The limit is tested before multiplying, so the product cannot overflow. Once the value is
    // LLONG_MAX, further digits leave it there.
    value = value > (LLONG_MAX - d) / 10 ? LLONG_MAX : value * 10 + d;
    any = true;
    after_underscore = false;
  }
  if (!any || after_underscore) return std::nullopt;
  // The value is at most LLONG_MAX, so negating it cannot overflow either.
  return negative ? -value : value;
}

// Whether a word can stand as an option's value: anything but another
// option; a negative number is a value.
bool is_value_word(std::string_view w) {
  if (w.empty() || w[0] != '-') return true;
  // A lone "-" is an ordinary word, not an option.
  if (w.size() == 1) return true;
  return std::all_of(w.begin() + 1, w.end(), [](char c) { return c >= '0' && c <= '9'; });
}

enum class Opt { help, dir, interval, none, ambiguous };

// Long options may be shortened to any unambiguous prefix.
Opt match_option(std::string_view name) {
  if (name == "-h") return Opt::help;
  // At least one character must follow the dashes. A bare "--", as left over from "--=x", would
  // otherwise be a prefix of every long option.
  if (name.size() < 3 || name.substr(0, 2) != "--") return Opt::none;
  struct Long {
    std::string_view name;
    Opt opt;
  };
  static constexpr Long kLong[] = {
      {"--help", Opt::help}, {"--dir", Opt::dir}, {"--interval-ms", Opt::interval}};
  Opt found = Opt::none;
  for (const Long& l : kLong) {
    if (l.name == name) return l.opt;
    // A second prefix match turns the result ambiguous, and later ones keep it so. An exact name
    // returns above before that can matter. With the present names one letter is enough: "--d" is
    // --dir.
    if (l.name.substr(0, name.size()) == name) found = found == Opt::none ? l.opt : Opt::ambiguous;
  }
  return found;
}

}  // namespace

CommandLineOutcome parse_command_line(const std::vector<std::string>& args, std::string_view prog) {
  // Only on its own, so the usage and help texts stay those of the options.
  if (args.size() == 1 && args[0] == "--version") {
    CommandLineOutcome r;
    r.out = std::string(prog) + " " + ZOLVA_VERSION + "\n";
    return r;
  }
  CommandLineOptions opts;
  std::vector<std::string> unknown;
  bool only_positionals = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // The program takes no positional words, so these end up in the error below. A lone "-" and an
    // empty word count among them.
    if (only_positionals || word.size() < 2 || word[0] != '-') {
      unknown.push_back(word);
      continue;
    }
    if (word == "--") {
      only_positionals = true;
      continue;
    }
    std::string_view name = word;
    std::optional<std::string> inline_value;
    // Only long options are split at "=", so "-h=x" stays whole and is unrecognised. "--dir="
    // gives an empty value, which is still a value and does not take the next word.
    if (const auto eq = word.find('='); eq != std::string::npos && word.rfind("--", 0) == 0) {
      name = std::string_view(word).substr(0, eq);
      inline_value = word.substr(eq + 1);
    }
    const Opt opt = match_option(name);
    if (opt == Opt::none) {
      unknown.push_back(word);
      continue;
    }
    if (opt == Opt::ambiguous) return usage_error(prog, "ambiguous option: " + std::string(name));
    if (opt == Opt::help) {
      if (inline_value)
        return usage_error(prog, "argument -h/--help: ignored explicit argument '" + *inline_value + "'");
      CommandLineOutcome r;
      r.out = help_text(prog);
      return r;
    }
    const std::string display = opt == Opt::dir ? "--dir" : "--interval-ms";
    std::string value;
    if (inline_value) {
      // An inline value is not tested with is_value_word, so "--dir=-x" can name a folder that
      // begins with a dash.
      value = *inline_value;
    } else if (i + 1 < args.size() && is_value_word(args[i + 1])) {
      // Stepping i past the value keeps the loop from reading it again as a word of its own.
      value = args[++i];
    } else {
      return usage_error(prog, "argument " + display + ": expected one argument");
    }
    if (opt == Opt::dir) {
      // A repeated option overwrites the earlier value, so the last one counts.
      opts.dir = value;
    } else {
      const auto n = parse_integer(value);
      if (!n) return usage_error(prog, "argument --interval-ms: invalid int value: '" + value + "'");
      opts.interval_ms = *n;
    }
  }
  if (!unknown.empty()) {
    std::string joined;
    for (const std::string& u : unknown) joined += (joined.empty() ? "" : " ") + u;
    return usage_error(prog, "unrecognized arguments: " + joined);
  }
  CommandLineOutcome r;
  r.options = opts;
  return r;
}

int effective_interval_ms(long long requested) {
  // The clamp is done in long long, before narrowing: 5000000000 becomes INT_MAX and -5 becomes
  // 200, where a cast first could change the value.
  return static_cast<int>(std::clamp<long long>(requested, MIN_INTERVAL_MS, INT_MAX));
}

fs::path resolve_log_dir(const std::optional<std::string>& dir_arg, const Json& cfg, const fs::path& cwd) {
  std::string chosen;
  if (dir_arg && !dir_arg->empty()) {
    chosen = *dir_arg;
  } else {
    chosen = cfg_text(cfg, cfgkey::LOG_DIR, "");
    if (chosen.empty()) chosen = std::string(DEFAULT_LOG_DIR);
  }
  fs::path p = path_from_utf8(chosen);
  if (p.is_relative()) p = cwd / p;
  p = p.lexically_normal();
  // "dir/." normalises to "dir/"; the folder is named without the separator.
  if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  return p;
}

}  // namespace zolva
