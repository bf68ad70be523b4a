#pragma once
// Helpers shared by the zolva-logtool commands: reading chat logs the way the
// viewer does, JSON lines on standard output, and option parsing.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "core/json_file.h"
#include "ingest/entry.h"

namespace zolva::cli {

// The lines of a file's bytes: split at LF, carriage returns before each
// break removed; the last line counts even without a final LF.
std::vector<std::string_view> split_log_lines(std::string_view bytes);

// Every chat entry of a file, decoded and parsed line by line exactly as the
// tail reader does; "-" reads standard input. Absent when the file cannot be
// read, with a one-line reason in `error`.
std::optional<std::vector<Entry>> read_log_entries(const std::string& path, std::string* error = nullptr);

// {"bracket_time", "color", "message", "sec_of_day"} (null when absent).
Json entry_json(const Entry& entry);

// One JSON value on one line: ", " and ": " between members, non-ASCII as
// itself, invalid UTF-8 replaced.
std::string json_line(const Json& value);

// Writes json_line(value) and a line feed to standard output.
void print_json_line(const Json& value);

struct OptionSpec {
  std::string name;  // "--interval-ms"
  bool takes_value = false;
};

struct ParsedOptions {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;  // options with a value
  std::set<std::string> flags;                // options without one
  bool help = false;                          // -h or --help
  std::string error;                          // non-empty on an unknown option or a missing value
};

// "--name value" and "--name=value"; "--" ends the options; "-" is positional.
ParsedOptions parse_options(const Args& args, const std::vector<OptionSpec>& specs);

// Reads a whole decimal integer; absent on anything else.
std::optional<long long> parse_integer(const std::string& text);

}  // namespace zolva::cli
