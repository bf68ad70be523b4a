// Start-up with a whole day's log (about 100 MB, 500,000 lines) and the cost
// of an idle tick. Runs the real application object on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
//
//   ./build/bench/first_tick_gui_bench
//
// first_tick: wall time from constructing the application object until its
// first tick has shown the day and the event loop has drawn the window, with
// the clock an hour after the contest; cpu_s the CPU time it took; rss_mb /
// peak_rss_mb from /proc after it. first_tick_contest_hour: the same with the
// clock in the contest hour. reader_first_poll(_streamed): the reader alone
// on the same file (peak_rss_mb is the process's, so run one with
// --benchmark_filter to see its own). idle_tick: one tick with no new lines.
// idle_cpu: share of one core used while the program idles with its timers
// running. redisplay: "表示リセット" on that day, which shows its last lines
// again in every pane.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/gui/app.h"
#include "core/app_paths.h"
#include "gui_bench_main.h"
#include "support/app_probe.h"

namespace fs = std::filesystem;

namespace {

fs::path bench_dir() {
  static const fs::path dir = gui_bench_scratch_dir("zolva-first-tick-bench");
  return dir;
}

// A day of chat in the game's format, about `bytes` long.
void write_day_log(const fs::path& path, std::size_t bytes) {
  static const char* colours[] = {"#ffffff", "#ff64ff", "#ff6464", "#c896c8",
                                  "#94ddfa", "#c8ffc8", "#64ff80", "#f7b73c"};
  static const char* messages[] = {
      "経験値が 12,345 上がりました。ルーン経験値が 678 上がりました。今日も狩りを続けます",
      "[ELSO 500 ポイント]を[2]個獲得しました。倉庫がいっぱいになってきたので整理しないと",
      "パーティ募集中です！ 北の砦で一緒に狩りをしませんか？ 初心者も歓迎 &lt;レベル不問&gt;",
      "魔法の目を使用しました。[1時間 30分 0秒] 効果時間中は経験値が増加します。",
      "[偽・月の女王の軍の地図の切れ端] アイテムを手に入れました。あと少しで地図が完成しそうだ",
  };
  std::ofstream out(path, std::ios::binary);
  out << "<html><head><meta charset=\"utf-8\"></head><body>\n";
  std::mt19937 rng(7);
  std::size_t written = 0;
  for (long long i = 0; written < bytes; ++i) {
    const int sec = static_cast<int>(i * 86400 / 500000);
    std::string line = "<font color=\"white\">[ " + std::to_string(sec / 3600) + "時 " +
                       std::to_string(sec / 60 % 60) + "分 " + std::to_string(sec % 60) +
                       "秒 ]</font><font color=\"" + colours[rng() % 8] + "\">" + messages[rng() % 5] + " #" +
                       std::to_string(i) + "</font><br>\n";
    out << line;
    written += line.size();
  }
}

double status_mb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == field) {
      double kb = 0;
      in >> kb;
      return kb / 1024.0;
    }
    in.ignore(4096, '\n');
  }
  return 0;
}

void wait_until(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < timeout_ms)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// cpu_s: the process's CPU time over the same span (the wall time includes
// the wait for the first tick's timer).
void first_tick(benchmark::State& state, const zolva::LocalDateTime& clock) {
  const fs::path dir = bench_dir();
  zolva::set_app_base_dir(dir);
  const fs::path log = dir / "logs" / "ZolvaChatLog_2026_03_01.html";
  write_day_log(log, static_cast<std::size_t>(state.range(0)) << 20);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = cpu_seconds();
    auto* root = new QWidget;
    {
      zolva::App app(root, dir / "logs", 700);
      app.local_clock = [clock] { return clock; };
      root->show();
      wait_until([&] { return app._task_check_ready; }, 60000);
      QCoreApplication::processEvents();  // the window draws the day
      const auto end = std::chrono::steady_clock::now();
      state.SetIterationTime(std::chrono::duration<double>(end - start).count());
      state.counters["cpu_s"] = cpu_seconds() - cpu0;
      state.counters["rss_mb"] = status_mb("VmRSS:");
      state.counters["peak_rss_mb"] = status_mb("VmHWM:");
      state.counters["lines_in_all_pane"] = app.chat_tabs.tabs.at("ALL")->lines();
      state.counters["file_mb"] = static_cast<double>(fs::file_size(log)) / (1 << 20);
    }
    delete root;
  }
}

// The day's own Sunday, an hour after the contest: the same figures whatever
// the machine's clock says.
void BM_FirstTick(benchmark::State& state) {
  first_tick(state, zolva::LocalDateTime{2026, 3, 1, 23, 0, 0, 6});
}
BENCHMARK(BM_FirstTick)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Started during the contest hour (Sunday 22:00-22:59), when every line is
// also matched against the contest's map keywords.
void BM_FirstTickContestHour(benchmark::State& state) {
  first_tick(state, zolva::LocalDateTime{2026, 3, 1, 22, 30, 0, 6});
}
BENCHMARK(BM_FirstTickContestHour)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reader's share of the first tick: its first poll of the same file,
// streamed as the tick reads it, no entry kept.
void BM_ReaderFirstPollStreamed(benchmark::State& state) {
  const fs::path dir = bench_dir();
  const fs::path log = dir / "logs" / "ZolvaChatLog_2026_03_01.html";
  if (!fs::exists(log)) write_day_log(log, static_cast<std::size_t>(state.range(0)) << 20);
  for (auto _ : state) {
    zolva::LogTailReader reader(dir / "logs");
    std::size_t entries = 0;
    reader.poll_each(nullptr, [&](zolva::Entry&& e) {
      benchmark::DoNotOptimize(e.message.data());
      ++entries;
    });
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["peak_rss_mb"] = status_mb("VmHWM:");
  }
}
BENCHMARK(BM_ReaderFirstPollStreamed)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same poll collected in one list, as the tools read it.
void BM_ReaderFirstPoll(benchmark::State& state) {
  const fs::path dir = bench_dir();
  const fs::path log = dir / "logs" / "ZolvaChatLog_2026_03_01.html";
  if (!fs::exists(log)) write_day_log(log, static_cast<std::size_t>(state.range(0)) << 20);
  for (auto _ : state) {
    zolva::LogTailReader reader(dir / "logs");
    const auto poll = reader.poll();
    benchmark::DoNotOptimize(poll.entries.data());
    state.counters["entries"] = static_cast<double>(poll.entries.size());
    state.counters["peak_rss_mb"] = status_mb("VmHWM:");
  }
}
BENCHMARK(BM_ReaderFirstPoll)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// The log folder of a 1 MB day, for the benchmarks that need a running
// application but not a big log.
fs::path small_day_dir() {
  const fs::path dir = bench_dir();
  zolva::set_app_base_dir(dir);
  fs::create_directories(dir / "small");
  write_day_log(dir / "small" / "ZolvaChatLog_2026_03_01.html", 1 << 20);
  return dir / "small";
}

// The application on that day with its timers stopped, so that the benchmark
// alone decides when it ticks.
template <class Body>
void with_driven_app(Body body) {
  auto* root = new QWidget;
  {
    zolva::App app(root, small_day_dir(), 700);
    app._tick_timer->stop();
    app._hotkey_timer->stop();
    body(app);
  }
  delete root;
}

void BM_IdleTick(benchmark::State& state) {
  with_driven_app([&](zolva::App& app) {
    zolva::probe(app)._tick();
    for (auto _ : state) zolva::probe(app)._tick();
  });
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond);

void BM_Redisplay(benchmark::State& state) {
  with_driven_app([&](zolva::App& app) {
    app.local_clock = [] { return zolva::LocalDateTime{2026, 3, 1, 23, 0, 0, 6}; };
    zolva::probe(app)._tick();
    for (auto _ : state) zolva::probe(app)._reset_display();
    state.counters["lines_in_all_pane"] = app.chat_tabs.tabs.at("ALL")->lines();
  });
}
BENCHMARK(BM_Redisplay)->Unit(benchmark::kMillisecond);

// The program as it idles: window shown, main tick at 700 ms, hotkey tick at
// 35 ms, no new lines.
void BM_IdleCpu(benchmark::State& state) {
  auto* root = new QWidget;
  {
    zolva::App app(root, small_day_dir(), 700);
    root->show();
    wait_until([&] { return app._task_check_ready; }, 10000);
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    for (auto _ : state) {
      const double cpu0 = cpu_seconds();
      const auto t0 = std::chrono::steady_clock::now();
      QEventLoop loop;
      QTimer::singleShot(static_cast<int>(state.range(0)), &loop, &QEventLoop::quit);
      loop.exec();
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      state.SetIterationTime(wall);
      state.counters["cpu_percent_of_core"] = 100.0 * (cpu_seconds() - cpu0) / wall;
    }
  }
  delete root;
}
BENCHMARK(BM_IdleCpu)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_gui_benchmarks(argc, argv, bench_dir()); }
