// zolva-logtool end to end on the realistic day log and the heavy corpus
// written by tools/make_bench_logs.py: MB/s of `parse` to /dev/null and of
// `meter`, and the tool's peak resident memory (counter peak_rss_mb). The
// yardstick is `grep -c '<br>'` on the same file (BM_GrepCount*), its count
// written to a file: sent to /dev/null, GNU grep stops at the first match.
//
// The logs go to ZOLVA_BENCH_LOG_DIR (default: bench_logs in the working
// folder), ZOLVA_BENCH_LOG_MB megabytes each (default 100); they are made on
// first use. For the flat-memory check run it with ZOLVA_BENCH_LOG_MB=1024.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path log_dir() {
  const char* dir = std::getenv("ZOLVA_BENCH_LOG_DIR");
  return dir && *dir ? fs::path(dir) : fs::path("bench_logs");
}

std::string log_megabytes() {
  const char* mb = std::getenv("ZOLVA_BENCH_LOG_MB");
  return mb && *mb ? mb : "100";
}

// Makes the logs once; a size change makes them again.
fs::path bench_log(const char* name) {
  const fs::path dir = log_dir();
  const fs::path stamp = dir / ("size_" + log_megabytes());
  if (!fs::exists(stamp)) {
    const std::string cmd = "python3 '" ZOLVA_SOURCE_DIR "/tools/make_bench_logs.py' '" + dir.string() +
                            "' " + log_megabytes() + " && touch '" + stamp.string() + "'";
    if (std::system(cmd.c_str()) != 0) return {};
  }
  // The contest replay takes its Sunday from the name.
  std::error_code ec;
  fs::create_symlink("realistic.html", dir / "ZolvaChatLog_2024_03_10.html", ec);
  return dir / name;
}

struct Usage {
  long peak_kib = -1;  // -1: the tool failed
  double cpu_seconds = 0;
};

// Runs the tool (or another program, by its path) with its output to
// /dev/null or, given `out`, to that file.
Usage run_tool(const std::vector<std::string>& args, std::string tool = ZOLVA_LOGTOOL_PATH,
               const fs::path& out = "/dev/null") {
  std::vector<char*> argv;
  argv.push_back(tool.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int sink = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(sink, 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  const auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return {usage.ru_maxrss, secs(usage.ru_utime) + secs(usage.ru_stime)};
}

void run(benchmark::State& state, const char* command, const char* file, bool json) {
  const fs::path log = bench_log(file);
  if (log.empty() || !fs::exists(log)) {
    state.SkipWithError("cannot make the bench logs (python3?)");
    return;
  }
  long peak = 0;
  double cpu = 0;
  for (auto _ : state) {
    std::vector<std::string> args = {command};
    if (json) args.push_back("--json");
    args.push_back(log.string());
    const Usage u = run_tool(args);
    if (u.peak_kib < 0) {
      state.SkipWithError("the tool failed");
      return;
    }
    peak = std::max(peak, u.peak_kib);
    cpu += u.cpu_seconds;
  }
  const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(fs::file_size(log));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["peak_rss_mb"] = static_cast<double>(peak) / 1024.0;
  // The tool's own CPU time: on a shared machine wall time says more about the neighbours.
  state.counters["cpu_mb_per_s"] = cpu > 0 ? bytes / cpu / 1e6 : 0;
}

void grep_count(benchmark::State& state, const char* file) {
  const fs::path log = bench_log(file);
  if (log.empty() || !fs::exists(log)) {
    state.SkipWithError("cannot make the bench logs (python3?)");
    return;
  }
  const fs::path count = log_dir() / "grep_count.txt";
  double cpu = 0;
  for (auto _ : state) {
    const Usage u = run_tool({"-c", "<br>", log.string()}, "/bin/grep", count);
    if (u.peak_kib < 0) {
      state.SkipWithError("grep failed");
      return;
    }
    cpu += u.cpu_seconds;
  }
  const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(fs::file_size(log));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["cpu_mb_per_s"] = cpu > 0 ? bytes / cpu / 1e6 : 0;
}

void BM_GrepCountRealistic(benchmark::State& s) { grep_count(s, "realistic.html"); }
void BM_GrepCountHeavy(benchmark::State& s) { grep_count(s, "heavy.html"); }
void BM_ParseRealistic(benchmark::State& s) { run(s, "parse", "realistic.html", false); }
void BM_ParseHeavy(benchmark::State& s) { run(s, "parse", "heavy.html", false); }
void BM_MeterRealistic(benchmark::State& s) { run(s, "meter", "realistic.html", false); }
void BM_MeterJsonHeavy(benchmark::State& s) { run(s, "meter", "heavy.html", true); }
void BM_ContestRealistic(benchmark::State& s) { run(s, "contest", "ZolvaChatLog_2024_03_10.html", false); }

}  // namespace

BENCHMARK(BM_GrepCountRealistic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepCountHeavy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseRealistic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseHeavy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MeterRealistic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MeterJsonHeavy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContestRealistic)->Unit(benchmark::kMillisecond)->UseRealTime();
