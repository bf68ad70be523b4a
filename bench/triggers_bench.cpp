// Triggers over a day's chat: 200 of them, words and patterns mixed, run on
// every line of the 100 MB realistic day log of tools/make_bench_logs.py, set
// against the time of parsing that log. BM_ParseDay decodes and parses
// every line; BM_Triggers200 matches the parsed lines and reports
// ratio_to_parse (its time over a parse pass timed in the same run) and the
// firings; BM_Triggers200Quiet is the same with triggers that never fire,
// the cost of a day when none does.
//
// The log goes to ZOLVA_BENCH_LOG_DIR (default: bench_logs in the working
// folder), ZOLVA_BENCH_LOG_MB megabytes (default 100), made on first use.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/json_file.h"
#include "ingest/entry.h"
#include "triggers/trigger_engine.h"

namespace fs = std::filesystem;
using namespace zolva;

namespace {

fs::path bench_day_log() {
  const char* dir_env = std::getenv("ZOLVA_BENCH_LOG_DIR");
  const char* mb_env = std::getenv("ZOLVA_BENCH_LOG_MB");
  const fs::path dir = dir_env && *dir_env ? fs::path(dir_env) : fs::path("bench_logs");
  const std::string mb = mb_env && *mb_env ? mb_env : "100";
  const fs::path stamp = dir / ("size_" + mb);
  if (!fs::exists(stamp)) {
    const std::string cmd = "python3 '" ZOLVA_SOURCE_DIR "/tools/make_bench_logs.py' '" + dir.string() +
                            "' " + mb + " && touch '" + stamp.string() + "'";
    if (std::system(cmd.c_str()) != 0) return {};
  }
  return dir / "realistic.html";
}

struct Day {
  std::string bytes;
  std::vector<std::string_view> lines;
  std::vector<Entry> entries;

  Day() {
    const fs::path path = bench_day_log();
    if (path.empty()) return;
    bytes = read_file_bytes(path).value_or("");
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\n') continue;
      lines.emplace_back(bytes.data() + start, i - start);
      start = i + 1;
    }
    for (const std::string_view l : lines)
      if (auto e = parse_log_line(l)) entries.push_back(std::move(*e));
  }
};

const Day& day() {
  static const Day d;
  return d;
}

std::size_t parse_all(const Day& d) {
  std::size_t n = 0;
  for (const std::string_view l : d.lines) {
    auto e = parse_log_line(l);
    n += e.has_value();
    benchmark::DoNotOptimize(e);
  }
  return n;
}

// 100 word triggers and 100 patterns, like a player's collection gathered
// from shared files: most look for what a day rarely says, a few for what it
// says often (whispers, gains, warnings, a boss).
std::vector<Trigger> two_hundred(bool quiet) {
  std::vector<Trigger> out;
  const char* common_words[] = {"耳打ち",   "ボス",     "所持重量", "争奪戦",
                                "魔法の目", "ＥＬＳＯ", "ｷﾀ",       "ありがとう"};
  const char* common_patterns[] = {
      R"(^(?P<who>.+?)からの耳打ち: (.*)$)", R"(経験値が ([\d,]+) 上がりました)",
      R"(ボス湧きまであと(\d+)分)",          R"(\[(?P<item>[^\]]+)\] アイテムを (\d+) 個獲得しました)",
      R"((?i)elso.*(\d+)ポイント)",          R"(^(\S+) : .*(?:募集|集合))",
  };
  for (int i = 0; i < 100; ++i) {
    Trigger w;
    w.id = "w" + std::to_string(i);
    w.kind = Trigger::MatchKind::words;
    if (!quiet && i < 8) {
      w.words = {common_words[i]};
    } else {
      w.words = {"ないはずの語" + std::to_string(i), "NeverSaid" + std::to_string(i),
                 "ﾐﾀｺﾄﾅｲ" + std::to_string(i)};
    }
    w.show = {true, "{0}!", "#ff0000", 30, 5};
    w.sound.on = i % 3 == 0;
    out.push_back(std::move(w));

    Trigger r;
    r.id = "r" + std::to_string(i);
    r.kind = Trigger::MatchKind::regex;
    if (!quiet && i < 6) {
      r.pattern = common_patterns[i];
    } else {
      r.pattern = "(?P<mob>深淵の番人" + std::to_string(i) + R"(|Boss\d{3,}x)) が (\d+) 秒後に出現)";
    }
    r.color_filter = i % 4 == 0 ? "#c896c8" : "";
    r.show = {true, "{1} {2} {time}", "#ffffff", 24, 5};
    r.timer = {i % 2 == 0, "t{1}", 60, "{1}", 10, "soon {1}", "", TimerRepeat::restart};
    r.speak = {i % 5 == 0, "{1}"};
    out.push_back(std::move(r));
  }
  return out;
}

void match_day(benchmark::State& state, bool quiet) {
  const Day& d = day();
  if (d.entries.empty()) {
    state.SkipWithError("no bench log (python3?)");
    return;
  }
  const TriggerSet set(two_hundred(quiet));
  const auto t0 = std::chrono::steady_clock::now();
  parse_all(d);
  const double parse_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::vector<Firing> firings;
  std::string scratch;
  std::size_t fired = 0;
  double match_seconds = 0;
  for (auto _ : state) {
    const auto m0 = std::chrono::steady_clock::now();
    fired = 0;
    for (const Entry& e : d.entries) {
      const LineContext line{trigger_shown_text(e.message, scratch), e.color, "ルナ", e.bracket_time};
      fired += set.match(line, firings);
    }
    match_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - m0).count();
  }
  state.counters["ratio_to_parse"] = match_seconds / static_cast<double>(state.iterations()) / parse_seconds;
  state.counters["firings"] = static_cast<double>(fired);
  state.counters["lines"] = static_cast<double>(d.entries.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.bytes.size()));
}

void BM_ParseDay(benchmark::State& state) {
  const Day& d = day();
  if (d.lines.empty()) {
    state.SkipWithError("no bench log (python3?)");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(parse_all(d));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.bytes.size()));
}
BENCHMARK(BM_ParseDay)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Triggers200(benchmark::State& state) { match_day(state, false); }
BENCHMARK(BM_Triggers200)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Triggers200Quiet(benchmark::State& state) { match_day(state, true); }
BENCHMARK(BM_Triggers200Quiet)->Unit(benchmark::kMillisecond)->Iterations(3);

// One line that fires nothing, the usual case of a tick.
void BM_Triggers200QuietLine(benchmark::State& state) {
  const TriggerSet set(two_hundred(false));
  std::vector<Firing> firings;
  const LineContext line{"ギルドメンバー : こんばんは！今日は月の女王のダンジョンに行きますか？", "#ffffff",
                         "ルナ", "[ 21時 05分 13秒 ]"};
  for (auto _ : state) benchmark::DoNotOptimize(set.match(line, firings));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Triggers200QuietLine);

}  // namespace
