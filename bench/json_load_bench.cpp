// Loading the program's JSON files when a hand edit or a hostile tool has
// filled them with many distinct keys: the time must grow with the file
// size, not with its square.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "contest/abandon_pattern_monitor.h"
#include "core/app_paths.h"
#include "core/config_store.h"
#include "core/json_file.h"
#include "tasks/task_progress_file.h"

namespace {

namespace fs = std::filesystem;

// Writes large JSON files of distinct keys to disk, then times the program's own loaders reading
// them back. Each benchmark does its setup before the timed loop, so building and writing the file
// cost nothing in the result. The config and progress benchmarks also redirect the process-wide
// app folder to their scratch folder and reset it at the end. The scratch folder lives as long as
// the benchmark function's local variable.
struct ScratchDir {
  ScratchDir() : path(fs::temp_directory_path() / ("zolva_bench_" + std::to_string(std::random_device{}()))) {
    fs::create_directories(path);
  }
  ~ScratchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// An object of distinct keys, about `bytes` long once written.
zolva::Json many_keys(std::size_t bytes, const zolva::Json& value) {
  zolva::Json obj = zolva::Json::object();
  // Appending to the underlying container skips the object's key lookup, which would scan all
  // earlier members on each insert. Nothing checks for duplicates here, so the counter in the key
  // must keep them distinct.
  auto& members = static_cast<zolva::Json::object_t::Container&>(obj.get_ref<zolva::Json::object_t&>());
  const std::size_t each = 20 + value.dump().size();
  // For 1 << 20 bytes and the value 1, each is 21, which gives 49,933 members.
  for (std::size_t i = 0; i * each < bytes; ++i) members.emplace_back("key_" + std::to_string(i), value);
  return obj;
}

void BM_LoadConfig(benchmark::State& state) {
  ScratchDir dir;
  zolva::set_app_base_dir(dir.path);
  zolva::write_file_atomic(zolva::get_config_path(),
                           zolva::dump_json_text(many_keys(static_cast<std::size_t>(state.range(0)), 1)));
  for (auto _ : state) benchmark::DoNotOptimize(zolva::load_config());
  state.SetBytesProcessed(state.iterations() * state.range(0));
  zolva::set_app_base_dir({});
}
// With four times the input, linear loading takes about four times as long, quadratic about
// sixteen.
BENCHMARK(BM_LoadConfig)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_LoadPatternFile(benchmark::State& state) {
  ScratchDir dir;
  zolva::Json doc = zolva::Json::object();
  doc["map_logs"] = many_keys(static_cast<std::size_t>(state.range(0)), zolva::Json::array({"kw"}));
  const auto path = dir.path / "abandon_patterns.json";
  zolva::write_file_atomic(path, zolva::dump_json_text(doc));
  for (auto _ : state) {
    // A new monitor per iteration, so its construction and destruction are both timed.
    zolva::AbandonPatternMonitor monitor(path);
    benchmark::DoNotOptimize(monitor.map_logs().size());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadPatternFile)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_LoadProgressFile(benchmark::State& state) {
  ScratchDir dir;
  zolva::set_app_base_dir(dir.path);
  zolva::Json record = zolva::Json::object();
  record["period"] = "2024-06-10";
  record["count"] = 1;
  zolva::save_task_progress_file("Alice", many_keys(static_cast<std::size_t>(state.range(0)), record),
                                 zolva::LocalDateTime{});
  for (auto _ : state) benchmark::DoNotOptimize(zolva::load_task_progress_file("Alice"));
  state.SetBytesProcessed(state.iterations() * state.range(0));
  zolva::set_app_base_dir({});
}
BENCHMARK(BM_LoadProgressFile)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
