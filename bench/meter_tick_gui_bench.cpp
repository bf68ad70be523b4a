// The meter's share of a tick with its window open and running, for normal
// totals and for totals of a million digits (one long ELSO line brings one):
// the two must cost about the same. BM_FiguresFormattedInFull shows what
// formatting every figure in full on each tick cost instead. Each tick moves the clock on a second, so
// every rate changes as it does in use.
//
//   ./build/bench/meter_tick_gui_bench
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "app/gui/app.h"
#include "core/app_paths.h"
#include "gui_bench_main.h"
#include "meter/meter_figures.h"
#include "support/app_probe.h"

namespace fs = std::filesystem;

namespace {

fs::path bench_dir() {
  static const fs::path dir = gui_bench_scratch_dir("zolva-meter-tick-bench");
  return dir;
}

zolva::Tally digits_tally(std::size_t n) {
  std::vector<std::uint8_t> digits(n);
  for (std::size_t i = 0; i < n; ++i) digits[i] = static_cast<std::uint8_t>(1 + i % 9);
  return zolva::Tally::from_digit_values(digits);
}

// Arg: digits of every total.
void BM_MeterTick(benchmark::State& state) {
  const fs::path dir = bench_dir();
  zolva::set_app_base_dir(dir);
  auto* root = new QWidget;
  {
    double now = 0;
    zolva::App app(root, dir / "logs", 700);
    app._tick_timer->stop();
    app._hotkey_timer->stop();
    app.monotonic_clock = [&now] { return now; };
    app._toggle_meter();
    zolva::probe(app)._open_meter_window();
    const zolva::Tally total = digits_tally(static_cast<std::size_t>(state.range(0)));
    for (zolva::Tally& t : app.meter_panel.meter.totals.values) t = total;
    app.meter_panel.meter.add_elso_breakdown(total);
    zolva::probe(app)._update_stats();  // the totals changed once: formatted here, outside the loop
    QCoreApplication::processEvents();
    for (auto _ : state) {
      now += 1.0;
      zolva::probe(app)._update_stats();
      QCoreApplication::processEvents();  // the labels lay out and repaint
    }
  }
  delete root;
}
BENCHMARK(BM_MeterTick)->Arg(6)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// For comparison: what each tick cost when every figure was formatted in full
// (the texts alone, before any label lays them out).
void BM_FiguresFormattedInFull(benchmark::State& state) {
  double now = 0;
  zolva::SessionMeter meter([&now] { return now; });
  meter.start();
  const zolva::Tally total = digits_tally(static_cast<std::size_t>(state.range(0)));
  for (zolva::Tally& t : meter.totals.values) t = total;
  meter.add_elso_breakdown(total);
  for (auto _ : state) {
    now += 1.0;
    benchmark::DoNotOptimize(zolva::meter_figures(meter, 0));
  }
}
BENCHMARK(BM_FiguresFormattedInFull)->Arg(6)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_gui_benchmarks(argc, argv, bench_dir()); }
