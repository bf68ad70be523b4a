#pragma once
// The main() of every widget benchmark: an offscreen application unless a
// display is asked for, then the scratch folder (if any) removed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <system_error>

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
