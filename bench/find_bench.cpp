// Find in chat and keyword alerts: a search over every tab's kept lines
// (nine tabs of 4000 lines), keeping a search current as lines arrive, and
// the keyword matcher with one word and with forty.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/chat_find.h"
#include "app/kept_lines.h"
#include "core/keyword_matcher.h"

using namespace zolva;

namespace {

constexpr int kTabs = 9;
constexpr int kLinesPerTab = 4000;

// Shown lines like a day of chat: bracket time, then a message with
// full-width punctuation, half-width kana, ASCII and references decoded.
std::vector<std::string> chat_lines(std::size_t n, unsigned seed) {
  const char* messages[] = {
      "紅葉: 今日はどこで狩りますか？",
      "ベル: ｷﾀ━(ﾟ∀ﾟ)━!",
      "Grimmの叫び: 【売】エルソスクロール 安くします",
      "[ルビコナコアの粉]を[7]個獲得しました",
      "経験値を 1,234,567 獲得しました。",
      "カイト: \"聖水\"っていくらで売れます？",
      "剣士アルファ : 次のマップ行きます >> 集合してください",
      "ギルドメンバー : ok, let's go! <3 ＰＴ募集中",
      "この地域では攻撃できません",
      "A fairly long English chat message from a player who types a lot of words in one line.",
  };
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(messages)) - 1);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) {
    char time[48];
    std::snprintf(time, sizeof time, "[ %zu時 %02zu分 %02zu秒 ] ", i / 3600 % 24, i / 60 % 60, i % 60);
    out.push_back(time + std::string(messages[pick(rng)]));
  }
  return out;
}

std::vector<KeptLines> full_tabs() {
  std::vector<KeptLines> tabs(kTabs);
  for (int t = 0; t < kTabs; ++t)
    for (const std::string& line : chat_lines(kLinesPerTab, static_cast<unsigned>(t)))
      tabs[static_cast<std::size_t>(t)].push_back(line, 0, nullptr);
  return tabs;
}

// Queries: Japanese that is on many lines, a full-width query that matches
// ASCII and half-width text, and one that matches nothing.
const char* const kQueries[] = {"獲得", "ｐｔ募集", "存在しない言葉"};

void BM_SearchEveryTab(benchmark::State& state) {
  const std::vector<KeptLines> tabs = full_tabs();
  const char* query = kQueries[state.range(0)];
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const KeptLines& lines : tabs) {
      ChatFind find;
      find.search(query, lines, lines.end_serial());
      hits += find.count();
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["lines"] = kTabs * kLinesPerTab;
  state.SetLabel(query);
}
BENCHMARK(BM_SearchEveryTab)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Taking lines in, folded once each, as a pane keeps them: what the search
// above no longer pays.
void BM_KeepEveryTab(benchmark::State& state) {
  std::vector<std::vector<std::string>> text;
  for (int t = 0; t < kTabs; ++t) text.push_back(chat_lines(kLinesPerTab, static_cast<unsigned>(t)));
  for (auto _ : state) {
    std::vector<KeptLines> tabs(kTabs);
    for (int t = 0; t < kTabs; ++t)
      for (const std::string& line : text[static_cast<std::size_t>(t)])
        tabs[static_cast<std::size_t>(t)].push_back(line, 0, nullptr);
    benchmark::DoNotOptimize(tabs);
  }
  state.counters["lines"] = kTabs * kLinesPerTab;
}
BENCHMARK(BM_KeepEveryTab)->Unit(benchmark::kMillisecond);

// One tick with the find bar open: a few new lines push old ones off a full
// pane and only they are searched.
void BM_SearchFollowsATick(benchmark::State& state) {
  KeptLines lines;
  for (const std::string& line : chat_lines(kLinesPerTab, 1)) lines.push_back(line, 0, nullptr);
  const std::vector<std::string> incoming = chat_lines(4096, 2);
  ChatFind find;
  find.search("獲得", lines, lines.end_serial());
  std::size_t next = 0;
  for (auto _ : state) {
    for (int i = 0; i < 5; ++i) {
      lines.push_back(incoming[next++ % incoming.size()], 0, nullptr);
      lines.drop_front(1);
    }
    find.update(lines);
    benchmark::DoNotOptimize(find.count());
  }
  state.SetLabel("5 new lines");
}
BENCHMARK(BM_SearchFollowsATick)->Unit(benchmark::kMicrosecond);

std::vector<std::string> alert_words(int n) {
  const char* base[] = {"紅葉", "ドラゴン", "Grimm", "ｶｲﾄ", "ルビコナ", "boss", "聖水", "アルファ"};
  std::vector<std::string> words;
  for (int i = 0; i < n; ++i)
    words.push_back(std::string(base[i % std::size(base)]) +
                    (i < static_cast<int>(std::size(base)) ? "" : std::to_string(i)));
  return words;
}

// Whether a line alerts, as the tick asks it of every new line.
void BM_KeywordMatch(benchmark::State& state) {
  const KeywordMatcher matcher(alert_words(static_cast<int>(state.range(0))));
  const std::vector<std::string> lines = chat_lines(kLinesPerTab, 3);
  std::size_t bytes = 0;
  for (const std::string& l : lines) bytes += l.size();
  std::size_t alerts = 0;
  for (auto _ : state) {
    alerts = 0;
    for (const std::string& l : lines) alerts += matcher.matches(l) ? 1 : 0;
    benchmark::DoNotOptimize(alerts);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["ns_per_line"] =
      benchmark::Counter(static_cast<double>(state.iterations() * lines.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["alerts"] = static_cast<double>(alerts);
}
BENCHMARK(BM_KeywordMatch)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);

// The matcher alone on folded text: what forty words add to one.
void BM_KeywordScanFolded(benchmark::State& state) {
  const KeywordMatcher matcher(alert_words(static_cast<int>(state.range(0))));
  std::vector<std::string> folded;
  std::size_t bytes = 0;
  for (const std::string& l : chat_lines(kLinesPerTab, 3)) {
    folded.push_back(fold_text(l));
    bytes += folded.back().size();
  }
  for (auto _ : state) {
    std::size_t alerts = 0;
    for (const std::string& l : folded) alerts += matcher.contains_folded(l) ? 1 : 0;
    benchmark::DoNotOptimize(alerts);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_KeywordScanFolded)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);

// Marking every kept line of every tab afresh, as a change of the word list does.
void BM_MarkAlertsEveryTab(benchmark::State& state) {
  std::vector<KeptLines> tabs = full_tabs();
  const KeywordMatcher matcher(alert_words(40));
  for (auto _ : state)
    for (KeptLines& t : tabs) t.mark_alerts(matcher);
}
BENCHMARK(BM_MarkAlertsEveryTab)->Unit(benchmark::kMillisecond);

}  // namespace
