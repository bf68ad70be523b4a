// Lines per second through the session meter on a mix like a real evening's
// log: mostly chat and system lines that match nothing, some near misses, a
// few gains.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "meter/magic_eye.h"
#include "meter/session_meter.h"

namespace {

// Feeds prepared log lines to SessionMeter and MagicEyeTimer and times how fast they are taken in.
// The builders make their stamped lines before the timed loop starts, so string building stays out
// of the figures. The mixed-line benchmarks then pass one line per iteration, going back to the
// first after the last, to an object that keeps its state for the whole run. The huge-product
// benchmark instead gives one very long line to a new meter each time and reports bytes rather
// than lines.
std::vector<std::string> realistic_mix() {
  const std::vector<std::string> plain = {
      "ギルドメンバー : こんばんは！今日は月の女王のダンジョンに行きますか？",
      "パーティー募集 : 地図の切れ端集め、あと2人募集しています。レベル制限なし",
      "システム : サーバーメンテナンスは明日の午前6時から9時までの予定です。",
      "ささき : ELSOってどこで使うんだっけ",
      "たなか : 経験値の効率がいいのはどこ？",
      "[偽・月の女王の軍の地図の切れ端]の相場はいくらですか",
      "チャンネル 3 に移動しました。",
      "Zolva_Player : gg! see you tomorrow",
      "アイテム[回復ポーション(大)]を使用しました。",
      "ルビコナコアの粉が足りない…",
      "[ルビコナコアの結晶]の交換レートが変わったらしい",
      "魔法の目の効果で視界が広がった",
      "ソウル経験値が 1,200 上がりました",
      "ボスモンスター[深淵の番人]が出現しました！",
      "ささき さんがログインしました。",
      "取引が完了しました。",
  };
  const std::vector<std::string> gains = {
      "経験値が 1,234,567 上がりました",
      "ルーン経験値が 4,321 上がりました",
      "[偽・月の女王の軍の地図の切れ端] アイテムを手に入れました",
      "[ELSO 1,000ポイント]を[3]個獲得しました",
      "1.5万ELSOを獲得しました",
      "[ルビコナコアの粉]を[2]個獲得しました",
  };
  std::vector<std::string> lines;
  int sec = 0;
  auto stamp = [&] {
    // Counts up before formatting, so the first line reads 20時 0分 1秒. The hour stays within 20 to
    // 23, and minutes and seconds have no leading zero.
    ++sec;
    return "[ " + std::to_string(20 + sec / 3600 % 4) + "時 " + std::to_string(sec / 60 % 60) + "分 " +
           std::to_string(sec % 60) + "秒 ] ";
  };
  // About one line in twenty is a gain.
  for (int round = 0; round < 64; ++round) {
    for (const std::string& p : plain) lines.push_back(stamp() + p);
    // Each round adds 16 plain lines and one gain, so 64 rounds give 1,088 lines. With six gains
    // taken in turn, the first four appear 11 times and the last two 10 times.
    lines.push_back(stamp() + gains[round % gains.size()]);
  }
  return lines;
}

void BM_SessionMeterApplyMessage(benchmark::State& state) {
  const std::vector<std::string> lines = realistic_mix();
  zolva::SessionMeter meter;
  std::size_t i = 0;
  for (auto _ : state) {
    meter.apply_message(lines[i]);
    // Wraps with a compare instead of a modulo, which keeps the index cost in the timed loop
    // small.
    if (++i == lines.size()) i = 0;
  }
  // Reading a total after the loop keeps the compiler from treating the meter's work as unused.
  benchmark::DoNotOptimize(meter.totals[zolva::SessionTotal::exp_total]);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SessionMeterApplyMessage);

// A farming day: nearly half the lines are gains of every family, the rest
// system notices and chat, in the proportions of the benchmark log day.
std::vector<std::string> farming_mix() {
  const std::vector<std::string> shapes = {
      "12,345 ELSOを追加で獲得しました",
      "[ELSO 1,500 ポイント]を[3]個獲得しました",
      "経験値が 1,234,567 上がりました",
      "[偽・月の女王の軍の地図の切れ端] アイテムを手に入れました",
      "ルーン経験値が 4,321 上がりました",
      "[ELSOスクロール(2,000ポイント)] アイテムを 2個獲得しました",
      "[ルビコナコアの粉]を[2]個獲得しました",
      "[ルビコナコアの結晶]を[1]個獲得しました",
      "[偽・月の女王の軍の地図の切れ端] アイテムを 3 個獲得しました",
      "所持重量が80%を超えました",
      "1.5万ELSOを獲得しました",
      "【ガイド】魔法の目は使用中のみ効果時間が減ります",
      "【売】エルソスクロール 安くします",
      "接続が不安定です",
      "【買】ルビコナコアの結晶 高価買取",
      "この地域では攻撃できません",
      "3万ELSOを獲得しました",
      "ソラ : 北の砦、人が多いですね",
      "Grimm : 誰か月の女王の地図の切れ端いりませんか？",
      "ルナ : ありがとう！助かりました",
  };
  std::vector<std::string> lines;
  // Stepping by 7 through 20 shapes mixes gains with chat: the order starts 0, 7, 14, 1, 8. Since
  // 7 and 20 share no factor, every shape comes once in each 20 lines, 60 times in all. Changing
  // the number of shapes to a multiple of 7 would leave most of them out.
  for (int sec = 0; sec < 1200; ++sec)
    lines.push_back("[ 21時 " + std::to_string(sec / 60 % 60) + "分 " + std::to_string(sec % 60) + "秒 ] " +
                    shapes[static_cast<std::size_t>(sec * 7) % shapes.size()]);
  return lines;
}

void BM_SessionMeterFarmingDay(benchmark::State& state) {
  const std::vector<std::string> lines = farming_mix();
  zolva::SessionMeter meter;
  std::size_t i = 0;
  for (auto _ : state) {
    meter.apply_message(lines[i]);
    if (++i == lines.size()) i = 0;
  }
  benchmark::DoNotOptimize(meter.totals[zolva::SessionTotal::elso_total]);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SessionMeterFarmingDay);

void BM_SessionMeterPlainChatOnly(benchmark::State& state) {
  const std::string line =
      "[ 21時 05分 13秒 ] ギルドメンバー : こんばんは！今日は月の女王のダンジョンに行きますか？";
  zolva::SessionMeter meter;
  // One fixed line needs no index or wrap, so the loop holds nothing but the call.
  for (auto _ : state) meter.apply_message(line);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SessionMeterPlainChatOnly);

void BM_MagicEyeApplyMessage(benchmark::State& state) {
  const std::vector<std::string> lines = realistic_mix();
  zolva::MagicEyeTimer timer;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(timer.apply_magic_eye_from_message("Alice", lines[i]));
    if (++i == lines.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MagicEyeApplyMessage);

}  // namespace

// One chat line of two long digit runs: the count times the points must not
// stall the tick for seconds.
void BM_SessionMeterHugeElsoProduct(benchmark::State& state) {
  // Half of the argument goes to each number: 1 << 20 gives 524,288 sevens and as many nines,
  // whose full product has 1,048,576 digits.
  const std::size_t digits = static_cast<std::size_t>(state.range(0)) / 2;
  const std::string line = "[ 21時 05分 13秒 ] [ELSO " + std::string(digits, '7') + "ポイント]を[" +
                           std::string(digits, '9') + "]個獲得しました";
  for (auto _ : state) {
    // Made anew inside the loop so that each product is added to fresh totals; the meter's
    // construction is therefore timed too.
    zolva::SessionMeter meter;
    meter.apply_message(line);
    benchmark::DoNotOptimize(meter.totals[zolva::SessionTotal::elso_total]);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
// The second size is four times the first, so bytes per second stay level if the cost is linear
// and drop if it grows faster.
BENCHMARK(BM_SessionMeterHugeElsoProduct)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);
