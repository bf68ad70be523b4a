// Reading every list- and map-valued configuration key when a hand edit or a
// hostile tool made it long: each reader must take time linear in the
// number of entries (the reported complexity should read O(N)).
#include <benchmark/benchmark.h>

#include <string>

#include "app/alert_keywords.h"
#include "app/config_keys.h"
#include "app/tab_order.h"
#include "core/json_file.h"
#include "meter/meter_visibility.h"
#include "tasks/task_book.h"

namespace {

using zolva::Json;

// An object of n distinct members, built without the per-key walk of
// ordered_json's own insertion.
Json object_of(std::int64_t n, const auto& value_of) {
  Json obj = Json::object();
  // Binding to the vector base makes emplace_back below a plain append that skips the check for an
  // existing key. That is sound only because the keys come from the counter ("#0", "#1", "#2") and
  // so cannot repeat; a duplicate would be stored twice.
  auto& members = static_cast<Json::object_t::Container&>(obj.get_ref<Json::object_t&>());
  for (std::int64_t i = 0; i < n; ++i) members.emplace_back("#" + std::to_string(i), value_of(i));
  return obj;
}

Json list_of(std::int64_t n, const auto& value_of) {
  Json list = Json::array();
  for (std::int64_t i = 0; i < n; ++i) list.push_back(value_of(i));
  return list;
}

Json config_with(std::string_view key, Json value) {
  Json cfg = Json::object();
  // The object is empty, so this inserts the key; the move hands over the big value instead of
  // cloning its entries.
  cfg[std::string(key)] = std::move(value);
  return cfg;
}

// Callers build the configuration beforehand, so the loop times the reader alone. The reader must
// pass its result to DoNotOptimize itself, or the call could be dropped as unused.
void run(benchmark::State& state, const Json& cfg, const auto& read) {
  for (auto _ : state) read(cfg);
  // The complexity fit uses this as N, so range(0) must be the entry count that the configuration
  // was built with.
  state.SetComplexityN(state.range(0));
}

void BM_TabOrder(benchmark::State& state) {
  const Json cfg = config_with(zolva::cfgkey::TAB_ORDER,
                               list_of(state.range(0), [](auto i) { return "#" + std::to_string(i); }));
  run(state, cfg,
      [](const Json& c) { benchmark::DoNotOptimize(zolva::read_tab_preferences(c).order.size()); });
}

void BM_TabLabels(benchmark::State& state) {
  const Json cfg = config_with(zolva::cfgkey::TAB_LABELS,
                               object_of(state.range(0), [](auto i) { return "l" + std::to_string(i); }));
  run(state, cfg,
      [](const Json& c) { benchmark::DoNotOptimize(zolva::read_tab_preferences(c).labels.entries()); });
}

// The window-state save writes the whole label map each time.
void BM_TabLabelsWritten(benchmark::State& state) {
  const Json cfg = config_with(zolva::cfgkey::TAB_LABELS,
                               object_of(state.range(0), [](auto i) { return "l" + std::to_string(i); }));
  // Parsed once outside the loop, so reading the labels does not count towards the cost of writing
  // them.
  const zolva::TabLabelMap labels = zolva::read_tab_preferences(cfg).labels;
  for (auto _ : state) benchmark::DoNotOptimize(labels.to_json());
  state.SetComplexityN(state.range(0));
}

void BM_TabSoundEnabled(benchmark::State& state) {
  const Json cfg =
      config_with(zolva::cfgkey::TAB_SOUND_ENABLED, object_of(state.range(0), [](auto) { return true; }));
  run(state, cfg, [](const Json& c) { benchmark::DoNotOptimize(zolva::read_tab_sound_enabled(c)); });
}

void BM_MeterVisibility(benchmark::State& state) {
  const Json cfg =
      config_with(zolva::cfgkey::METER_VISIBILITY, object_of(state.range(0), [](auto) { return false; }));
  // The key lookup sits inside the timed lambda, so it is measured together with the reader.
  run(state, cfg, [](const Json& c) {
    benchmark::DoNotOptimize(
        zolva::read_meter_visibility(zolva::cfg_value(c, zolva::cfgkey::METER_VISIBILITY)));
  });
}

void BM_AlertKeywords(benchmark::State& state) {
  const Json cfg = config_with(zolva::cfgkey::ALERT_KEYWORDS,
                               list_of(state.range(0), [](auto i) { return "w" + std::to_string(i); }));
  run(state, cfg, [](const Json& c) { benchmark::DoNotOptimize(zolva::cfg_alert_keywords(c)); });
}

void BM_TaskRules(benchmark::State& state) {
  const Json cfg =
      config_with(zolva::cfgkey::TASK_RULES, list_of(state.range(0), [](auto i) {
                    // Only the id differs from rule to rule ("r0", "r1"); the other fields repeat.
                    return Json{{"id", "r" + std::to_string(i)}, {"title", "t"},      {"keyword", "k"},
                                {"task_type", "daily"},          {"target_count", 3}, {"color", "#a0b0c0"}};
                  }));
  const auto now = [] { return zolva::LocalDateTime{2025, 6, 15, 12, 0, 0, 6}; };
  // A deterministic generator: unsigned arithmetic wraps at 64 bits, and from state 1 the first
  // value is 6364136223846793006. The state lives in the lambda, hence mutable.
  const auto rng = [n = std::uint64_t{1}]() mutable { return n = n * 6364136223846793005ULL + 1; };
  // The task book is constructed anew in each iteration, so its construction from the
  // configuration is timed, not just the size call.
  run(state, cfg,
      [&](const Json& c) { benchmark::DoNotOptimize(zolva::TaskBook(c, now, rng).task_rules().size()); });
}

// The sizes run are 10,000, then the powers of 4 in between (16,384, 65,536 and 262,144), then
// 640,000. Complexity() without an argument picks the best-fitting curve instead of assuming a
// linear one.
#define ZOLVA_LIST_BENCH(name) \
  BENCHMARK(name)->RangeMultiplier(4)->Range(10'000, 640'000)->Complexity()->Unit(benchmark::kMillisecond)
ZOLVA_LIST_BENCH(BM_TabOrder);
ZOLVA_LIST_BENCH(BM_TabLabels);
ZOLVA_LIST_BENCH(BM_TabLabelsWritten);
ZOLVA_LIST_BENCH(BM_TabSoundEnabled);
ZOLVA_LIST_BENCH(BM_MeterVisibility);
ZOLVA_LIST_BENCH(BM_AlertKeywords);
ZOLVA_LIST_BENCH(BM_TaskRules);

}  // namespace
