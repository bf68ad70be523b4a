/*
 * Runs the contest analysis over one chat log and prints its outcome as plain lines or as one JSON
 * object. The arguments are settled first, then the pattern file is checked and loaded into a
 * monitor, and only then is the log replayed through it. The analysis returns a status and whether
 * it ran, while the observations and detections are read from the monitor afterwards, so the
 * monitor must outlive the analysis.
 */
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/contest_log_analysis.h"
#include "cli/cli_util.h"
#include "cli/commands.h"
#include "contest/abandon_pattern_monitor.h"
#include "contest/abandon_patterns_file.h"
#include "core/json_file.h"

namespace zolva::cli {

namespace {

constexpr const char* kUsage =
    "usage: zolva-logtool contest FILE [--patterns PATH] [--json]\n"
    "\n"
    "Replays a Sunday's chat log through the contest monitor, each line at the\n"
    "time written in it, and prints the status line and the detection lines.\n"
    "The day comes from a name ending in ZolvaChatLog_YYYY_MM_DD.html, else\n"
    "from the file's modification time.\n"
    "\n"
    "options:\n"
    "  --patterns PATH  pattern file to use (default: abandon_patterns.json in\n"
    "                   the program folder, written from the template if missing)\n"
    "  --json           print {\"status\", \"observed\", \"detected_logs\"} as one\n"
    "                   JSON object; the lists are null when the analysis stopped\n"
    "  -h, --help       show this help\n"
    "\n"
    "exit status: 0 analysed, 1 stopped (not a Sunday, missing or unreadable\n"
    "file, bad date, unusable pattern file), 2 usage error\n";

// Returns the exit status so that a caller can report and leave in one statement. Writing to
// stderr keeps standard output for results.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "zolva-logtool contest: %s\n\n%s", message.c_str(), kUsage);
  return 2;
}

// The line feed is added after the escaping, which would otherwise turn it into "\x0A". A line
// feed inside the text is escaped, so one call prints one line.
void print_line(const std::string& text) { write_out(terminal_text(text) + "\n"); }

}  // namespace

int cmd_contest(const Args& args) {
  std::optional<std::string> file;
  std::optional<std::string> patterns;
  bool json = false;
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Help wins over anything that follows it, but an error in an earlier argument has already
    // ended the command.
    if (!options_done && (arg == "-h" || arg == "--help")) {
      write_out(kUsage);
      return 0;
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg == "--json") {
      json = true;
    } else if (!options_done && arg == "--patterns") {
      // Steps onto the value inside the test, so the loop does not see it again as FILE. A value
      // starting with "-" is accepted as a path.
      if (++i == args.size()) return usage_error("--patterns needs a path");
      patterns = args[i];
    } else if (!options_done && arg.starts_with("--patterns=")) {
      patterns = arg.substr(std::string("--patterns=").size());
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short for this test and becomes FILE; so does a name starting with "-"
      // once "--" has been seen.
      return usage_error("unknown option '" + arg + "'");
    } else if (file) {
      return usage_error("only one FILE can be analysed");
    } else {
      file = arg;
    }
  }
  if (!file) return usage_error("missing FILE");

  const std::filesystem::path patterns_path =
      patterns ? std::filesystem::path(*patterns) : get_abandon_patterns_path();
  std::error_code ec;
  // A pattern file named by the user is read, never created.
  if (patterns) {
    // The missing case is tested before ec, because a missing path may set ec as well and has its
    // own message.
    const std::filesystem::file_status st = std::filesystem::status(patterns_path, ec);
    if (st.type() == std::filesystem::file_type::not_found) {
      std::fprintf(stderr, "zolva-logtool contest: pattern file not found: %s\n", patterns->c_str());
      return 1;
    }
    if (ec) {
      std::fprintf(stderr, "zolva-logtool contest: cannot read pattern file %s: %s\n", patterns->c_str(),
                   ec.message().c_str());
      return 1;
    }
  }
  AbandonPatternMonitor monitor(patterns_path);
  // Checked before the log is touched, so an unusable pattern file is reported on stderr and
  // nothing reaches standard output, even with --json.
  if (!monitor.has_loaded()) {
    std::fprintf(stderr, "zolva-logtool contest: cannot load pattern file %s: %s\n",
                 patterns_path.string().c_str(), monitor.last_load_error().c_str());
    return 1;
  }

  const ContestAnalysis result = analyze_contest_log(std::filesystem::path(*file), monitor);
  if (json) {
    Json out = Json::object();
    out["status"] = result.status;
    // Null tells a reader that the analysis stopped; an empty list means that it ran and found
    // nothing.
    out["observed"] = result.ran ? Json(monitor.observed()) : Json(nullptr);
    out["detected_logs"] = result.ran ? Json(monitor.detected_logs()) : Json(nullptr);
    // With the replace handler, invalid UTF-8 from the log is substituted, where the default
    // handler would throw.
    print_line(out.dump(-1, ' ', false, Json::error_handler_t::replace));
  } else {
    print_line(result.status);
    if (result.ran)
      for (const std::string& line : monitor.detected_logs()) print_line(line);
  }
  // A stopped analysis has still printed its status on standard output; the exit status tells the
  // two apart.
  return result.ran ? 0 : 1;
}

}  // namespace zolva::cli
