// The session history's costs: what a tick adds (the recorder comparing the
// totals), keeping a session at stop/reset/close (one transaction, on the
// GUI thread), and opening a history of 10,000 sessions and reading them as
// the history window does.
//
//   ./build/bench/session_history_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "core/clock.h"
#include "meter/history_view.h"
#include "meter/session_history.h"
#include "meter/session_store.h"

namespace fs = std::filesystem;
using namespace zolva;

namespace {

// Removed when the run ends.
struct Scratch {
  fs::path root =
      fs::temp_directory_path() / ("zolva-history-bench-" + std::to_string(std::random_device()()));
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
} scratch_root;

fs::path scratch(const std::string& name) {
  const fs::path d = scratch_root.root / name;
  std::error_code ec;
  fs::remove_all(d, ec);
  fs::create_directories(d);
  return d;
}

SessionRecord evening(std::uint64_t n, std::int64_t minutes) {
  SessionRecord r;
  r.started = {
      2026, 1 + static_cast<int>(n % 12), 1 + static_cast<int>(n % 28), static_cast<int>(n % 24), 0, 0, 0};
  r.ended = r.started;
  r.character = n % 3 ? "Alice" : "Bob";
  r.running_sec = minutes * 60;
  r.totals[SessionTotal::exp_total] = Tally(123456789) * Tally(n + 1);
  r.totals[SessionTotal::kill_count] = 4000 + n;
  r.totals[SessionTotal::elso_total] = 250000 + n;
  for (std::int64_t m = 0; m < minutes; ++m) r.minutes.push_back({m, Tally(2000000 + m), Tally(60)});
  return r;
}

// A tick with the meter running: the recorder compares two totals and adds
// the minute's gain.
void BM_RecorderTick(benchmark::State& state) {
  double now = 0;
  SessionMeter meter([&now] { return now; });
  meter.start();
  SessionRecorder recorder;
  const LocalDateTime t{2026, 12, 16, 21, 0, 0, 2};
  for (auto _ : state) {
    now += 0.7;
    meter.totals[SessionTotal::exp_total] += 12345;
    meter.totals[SessionTotal::kill_count] += 1;
    recorder.observe(meter, t, "Alice");
  }
}
BENCHMARK(BM_RecorderTick);

// Keeping a session of `minutes` minutes (stop, reset or close), into a
// history that already holds 1,000 sessions.
void BM_KeepSession(benchmark::State& state) {
  const fs::path dir = scratch("keep");
  SessionStore store(dir / kSessionHistoryFileName);
  for (std::uint64_t n = 0; n < 1000; ++n) store.save(evening(n, 90));
  SessionRecord r = evening(5000, state.range(0));
  for (auto _ : state) r.id = store.save(r);
  state.SetLabel(std::to_string(state.range(0)) + " minutes");
}
BENCHMARK(BM_KeepSession)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond);

// Opening a history of 10,000 sessions and listing this week's or all of
// them, rows and totals made as the window shows them.
void BM_OpenHistory(benchmark::State& state) {
  static const fs::path dir = [] {
    const fs::path d = scratch("open");
    SessionStore store(d / kSessionHistoryFileName);
    for (std::uint64_t n = 0; n < 10000; ++n) store.save(evening(n, 90));
    return d;
  }();
  const LocalDateTime now{2026, 12, 16, 22, 0, 0, 2};
  const auto period = static_cast<HistoryPeriod>(state.range(0));
  std::size_t rows = 0;
  for (auto _ : state) {
    SessionStore store(dir / kSessionHistoryFileName);
    const auto sessions = store.sessions(history_query("", period, now));
    for (const SessionRecord& r : sessions) benchmark::DoNotOptimize(history_row(r));
    benchmark::DoNotOptimize(history_totals_text(history_totals(sessions)));
    benchmark::DoNotOptimize(sessions_exp_per_hour(sessions));
    rows = sessions.size();
  }
  state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(BM_OpenHistory)
    ->Arg(static_cast<int>(HistoryPeriod::this_week))
    ->Arg(static_cast<int>(HistoryPeriod::all))
    ->Unit(benchmark::kMillisecond);

}  // namespace
