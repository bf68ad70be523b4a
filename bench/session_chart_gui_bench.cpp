// Drawing the session charts offscreen: the meter window's 60 bars on each
// tick, and a history period of many sessions.
//
//   ./build/bench/session_chart_gui_bench
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "gui_bench_main.h"
#include "meter/gui/session_chart.h"

namespace {

// Arg: bars.
void BM_DrawChart(benchmark::State& state) {
  zolva::SessionChart chart;
  chart.resize(360, 120);
  std::vector<double> values(static_cast<std::size_t>(state.range(0)));
  QImage target(chart.size(), QImage::Format_ARGB32_Premultiplied);
  long long v = 0;
  for (auto _ : state) {
    // Values that change on every draw, as the running minute's does.
    for (double& x : values) {
      v = (v + 7919) % 500000;
      x = 1000000.0 + static_cast<double>(v);
    }
    chart.set_values(values);
    chart.render(&target);
  }
}
BENCHMARK(BM_DrawChart)->Arg(60)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_gui_benchmarks(argc, argv, {}); }
