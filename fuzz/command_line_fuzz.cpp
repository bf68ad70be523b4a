// Command lines (arguments separated by NUL bytes) for the viewer and for
// zolva-logtool's option reader.
#include <string>
#include <vector>

#include "app/command_line.h"
#include "cli/cli_util.h"
#include "fuzz_support.h"

using namespace zolva;

namespace {

void check_viewer(const std::vector<std::string>& args) {
  const CommandLineOutcome outcome = parse_command_line(args, "ZolvaLogViewer");
  if (outcome.options) {
    FUZZ_CHECK(outcome.exit_status == 0 && outcome.err.empty());
    const int interval = effective_interval_ms(outcome.options->interval_ms);
    FUZZ_CHECK(interval >= MIN_INTERVAL_MS);
    const auto dir = resolve_log_dir(outcome.options->dir, Json::object(), "/home/player");
    FUZZ_CHECK(dir.is_absolute());
  } else if (outcome.exit_status == 0) {
    // Help, or the version line for a lone --version.
    const bool version = args.size() == 1 && args[0] == "--version";
    FUZZ_CHECK(outcome.out.starts_with(version ? "ZolvaLogViewer " : "usage: ZolvaLogViewer") &&
               outcome.err.empty());
  } else {
    FUZZ_CHECK(outcome.exit_status == 2 && outcome.err.starts_with("usage: ZolvaLogViewer"));
  }
}

void check_logtool(const std::vector<std::string>& args) {
  const std::vector<cli::OptionSpec> specs = {
      {"--interval-ms", true}, {"--patterns", true}, {"--from-start", false}, {"--json", false}};
  const cli::ParsedOptions parsed = cli::parse_options(args, specs);
  if (!parsed.error.empty()) return;
  for (const auto& [name, value] : parsed.values) FUZZ_CHECK(name == "--interval-ms" || name == "--patterns");
  for (const std::string& flag : parsed.flags) FUZZ_CHECK(flag == "--from-start" || flag == "--json");
  for (const std::string& arg : args) {
    // A number read from a word writes back as a word that reads the same.
    if (const auto n = cli::parse_integer(arg)) FUZZ_CHECK(cli::parse_integer(std::to_string(*n)) == n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  if (size > 0) {
    for (std::string_view piece : fuzz::split(fuzz::as_text(data, size), '\0')) args.emplace_back(piece);
  }
  check_viewer(args);
  check_logtool(args);
  return 0;
}
