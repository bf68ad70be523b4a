#pragma once
// The viewer's command line: --dir and --interval-ms, with the usage texts
// and exit statuses of a conventional option parser.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_file.h"

namespace zolva {

inline constexpr int DEFAULT_INTERVAL_MS = 700;
inline constexpr int MIN_INTERVAL_MS = 200;

struct CommandLineOptions {
  std::optional<std::string> dir;
  long long interval_ms = DEFAULT_INTERVAL_MS;
};

// Either options to run with, or texts to print and the status to exit with
// (0 after --help or a lone --version, 2 after a usage error).
struct CommandLineOutcome {
  std::optional<CommandLineOptions> options;
  int exit_status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// args excludes the program name; prog is the name shown in the usage line.
CommandLineOutcome parse_command_line(const std::vector<std::string>& args, std::string_view prog);

// The polling interval actually used: never below 200 ms, never past int.
int effective_interval_ms(long long requested);

// --dir when given and not empty, else the configuration's "log_dir", else
// "."; made absolute against cwd and normalised.
std::filesystem::path resolve_log_dir(const std::optional<std::string>& dir_arg, const Json& cfg,
                                      const std::filesystem::path& cwd);

}  // namespace zolva
