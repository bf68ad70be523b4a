#pragma once
// The main() of every widget benchmark: an offscreen application unless a
// display is asked for, then the scratch folder (if any) removed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <system_error>

// A scratch folder of this run, with a "logs" folder inside; named after the
// benchmark so runs side by side keep apart.
inline std::filesystem::path gui_bench_scratch_dir(const std::string& name) {
  std::filesystem::path d =
      std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(d / "logs");
  return d;
}

inline int run_gui_benchmarks(int argc, char** argv, const std::filesystem::path& scratch) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt_app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
  return 0;
}
