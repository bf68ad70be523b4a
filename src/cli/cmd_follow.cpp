#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/command_line.h"
#include "cli/cli_util.h"
#include "cli/commands.h"
#include "core/path_utf8.h"
#include "ingest/log_tail_reader.h"

namespace zolva::cli {

namespace {

constexpr const char* kFollowUsage =
    "usage: zolva-logtool follow DIR [--interval-ms N] [--from-end]\n"
    "\n"
    "Follows the newest chat log of DIR as the viewer does and prints each new\n"
    "chat line as one JSON object with its \"file\", and {\"event\": \"switched\",\n"
    "\"file\": NAME} when it moves to another file. Stops on Ctrl+C or SIGTERM.\n"
    "\n"
    "options:\n"
    "  --interval-ms N   polling interval in milliseconds (default 700, at least 200)\n"
    "  --from-end        start at the end of the newest file instead of its start\n"
    "  -h, --help        show this help\n";

constexpr long long kDefaultIntervalMs = DEFAULT_INTERVAL_MS;
constexpr long long kFirstPollMs = 50;  // as the viewer's first tick

std::atomic<bool> g_stop{false};

extern "C" void on_stop_signal(int) { g_stop.store(true); }

// Sleeps in short slices so a stop request ends the wait quickly, and so
// does a reader of the output that has gone while no line came to show it.
void sleep_ms(long long ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!g_stop.load()) {
    check_out();
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) break;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(until - now, std::chrono::milliseconds(20)));
  }
}

// Prints one poll as it streams: the switch first, then each entry with its
// file; written out at the end of the poll (and on the way through a backlog).
void print_poll(LogTailReader& reader, OutputBuffer& out) {
  std::string file_json;
  // The reader contains a failing line and reads on; lost output must end the
  // reading instead, so it is held here and the reader asked to stop.
  std::optional<OutputLost> lost;
  reader.poll_each(
      [&](const PollResult& header) {
        file_json.clear();
        append_json_string(file_json, header.file_name);
        if (header.switched)
          out.text().append("{\"event\": \"switched\", \"file\": ").append(file_json) += "}\n";
      },
      [&](Entry&& entry) {
        if (lost) return;
        append_entry_members(out.text(), entry);
        out.text().append(", \"file\": ").append(file_json) += "}\n";
        try {
          out.spill();
        } catch (const OutputLost& e) {
          lost = e;
          g_stop.store(true);
        }
      });
  if (lost) throw *lost;
  out.flush();
}

}  // namespace

int cmd_follow(const Args& args) {
  const ParsedOptions opts = parse_options(args, {{"--interval-ms", true}, {"--from-end", false}});
  if (opts.help && opts.error.empty()) {
    write_out(kFollowUsage);
    return 0;
  }
  long long interval = kDefaultIntervalMs;
  std::string error = opts.error;
  if (error.empty() && opts.positional.size() != 1) error = "expected exactly one folder";
  if (error.empty() && opts.values.count("--interval-ms")) {
    const auto value = parse_integer(opts.values.at("--interval-ms"));
    if (!value) error = "--interval-ms needs an integer";
    if (value) interval = *value;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "zolva-logtool follow: %s\n", error.c_str());
    std::fputs(kFollowUsage, stderr);
    return 2;
  }
  // The viewer's rule: at least 200 ms, and never so large that a wait overflows.
  interval = effective_interval_ms(interval);

  const std::string& dir_arg = opts.positional.front();
  const std::filesystem::path dir = path_from_utf8(dir_arg);
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    std::fprintf(stderr, "zolva-logtool follow: %s: no such folder\n", dir_arg.c_str());
    return 1;
  }

  std::signal(SIGINT, on_stop_signal);
  std::signal(SIGTERM, on_stop_signal);

  LogTailReader reader(dir);
  if (opts.flags.count("--from-end") && reader.file_path) {
    const std::uintmax_t size = std::filesystem::file_size(*reader.file_path, ec);
    if (!ec) reader.file_pos = size;
  }
  reader.stop_requested = &g_stop;
  OutputBuffer out;
  sleep_ms(kFirstPollMs);
  while (!g_stop.load()) {
    // A failing poll must not end the loop: it is tried again next time.
    try {
      print_poll(reader, out);
    } catch (const std::exception& e) {
      out.text().clear();
      std::fprintf(stderr, "zolva-logtool follow: %s\n", e.what());
    }
    sleep_ms(interval);
  }
  out.flush();
  return 0;
}

}  // namespace zolva::cli
