/*
 * Prints each chat entry of the named logs as a JSON line, passing views from the reader straight
 * into one LineOutput shared by all files. A file that cannot be read sets the exit status to 1,
 * and the files after it are still printed.
 */
#include <cstdio>
#include <string>

#include "cli/cli_util.h"
#include "cli/commands.h"

namespace zolva::cli {

namespace {

constexpr const char* kParseUsage =
    "usage: zolva-logtool parse FILE...\n"
    "\n"
    "Prints every chat line of the files (\"-\" for standard input) as one JSON\n"
    "object a line, in file order, parsed exactly as the viewer parses them:\n"
    "  {\"bracket_time\": ..., \"color\": ..., \"message\": ..., \"sec_of_day\": N or null}\n"
    "\n"
    "options:\n"
    "  -h, --help   show this help\n";

}  // namespace

int cmd_parse(const Args& args) {
  const ParsedOptions opts = parse_options(args, {});
  if (opts.help && opts.error.empty()) {
    write_out(kParseUsage);
    return 0;
  }
  if (!opts.error.empty() || opts.positional.empty()) {
    if (!opts.error.empty()) std::fprintf(stderr, "zolva-logtool parse: %s\n", opts.error.c_str());
    std::fputs(kParseUsage, stderr);
    return 2;
  }
  int status = 0;
  LineOutput out;
  for (const std::string& path : opts.positional) {
    std::string error;
    const bool read = for_each_log_entry_view(
        path, [&out](const EntryView& entry) { write_entry_line(out, entry); }, &error);
    if (!read) {
      // Puts the entries read before the failure out ahead of the message on standard error.
      out.flush();
      std::fprintf(stderr, "zolva-logtool parse: %s\n", error.c_str());
      status = 1;
    }
  }
  // Flushed here since the destructor swallows OutputLost, which has to reach main.
  out.flush();
  return status;
}

}  // namespace zolva::cli
