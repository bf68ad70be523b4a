// The contest replay runs on the GUI thread to the end: a busy day's log must
// not freeze the window noticeably.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/contest_log_analysis.h"
#include "contest/abandon_pattern_monitor.h"
#include "core/json_file.h"

namespace {

namespace fs = std::filesystem;

// Owns a temporary folder with a pattern file and a log, both complete once the constructor
// returns. The destructor deletes the folder, so the paths are usable only while the fixture
// lives.
struct Fixture {
  fs::path folder;
  fs::path patterns;
  fs::path log;

  explicit Fixture(int lines) {
    folder = fs::temp_directory_path() / ("zolva-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    zolva::Json map_logs = zolva::Json::object();
    // Numbered 1 to 20 to agree with the i % 20 + 1 used for the move messages below.
    for (int i = 1; i <= 20; ++i)
      map_logs["MAP" + std::to_string(i)] =
          zolva::Json::array({"第" + std::to_string(i) + "戦場へ移動", "ＦＩＥＬＤ　" + std::to_string(i)});
    patterns = folder / "abandon_patterns.json";
    zolva::write_file_atomic(patterns, zolva::dump_json_text(zolva::Json{{"map_logs", map_logs}}));

    log = folder / "ZolvaChatLog_2024_06_02.html";
    std::ofstream out(log, std::ios::binary);
    out << "<html><head></head><body>\r\n";
    for (int i = 0; i < lines; ++i) {
      const int sec = i * 86400 / lines;
      char time[64];
      std::snprintf(time, sizeof time, "[%02d時%02d分%02d秒]", sec / 3600, sec / 60 % 60, sec % 60);
      // One line in 50 is a move. As i is then a multiple of 50, i % 20 is 0 or 10, so the moves
      // alternate between maps 1 and 11: i = 50 gives 11, i = 100 gives 1.
      const std::string message = i % 50 == 0 ? "第" + std::to_string(i % 20 + 1) + "戦場へ移動します"
                                              : "通常のチャットメッセージ &amp; その他 <b>強調</b> テキスト";
      out << "<font color=\"white\">" << time << "</font><font color=\"#ff64ff\">" << message
          << "</font><br>\r\n";
    }
  }
  ~Fixture() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the process.
    fs::remove_all(folder, ec);
  }
};

void BM_AnalyzeContestLog(benchmark::State& state) {
  const Fixture fixture(static_cast<int>(state.range(0)));
  // Built after the fixture because its pattern file must exist by then, and outside the loop so
  // that loading is not timed.
  zolva::AbandonPatternMonitor monitor(fixture.patterns);
  for (auto _ : state) {
    const zolva::ContestAnalysis result = zolva::analyze_contest_log(fixture.log, monitor);
    benchmark::DoNotOptimize(result.recorded);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnalyzeContestLog)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_MapFromMessage(benchmark::State& state) {
  // One log line will do: only the pattern file is used here.
  const Fixture fixture(1);
  zolva::AbandonPatternMonitor monitor(fixture.patterns);
  // Contains none of the fixture's patterns, so this measures the lookup that finds no map, as for
  // the ordinary chat lines in the log.
  const std::string message = "通常のチャットメッセージ & その他 強調 テキスト";
  for (auto _ : state) benchmark::DoNotOptimize(monitor.map_from_message(message));
}
BENCHMARK(BM_MapFromMessage);

}  // namespace
