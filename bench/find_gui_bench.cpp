// What an open find bar and alert words add to a tick: the real application
// object, its window shown (offscreen unless QT_QPA_PLATFORM says otherwise),
// a full 4000-line tab, five new lines a tick pushing old ones off.
//
//   ./build/bench/find_gui_bench
//
// Arg 0: bar closed, no words. 1: bar open on a word on every tenth line.
// 2: bar open and forty alert words.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/gui/app.h"
#include "app/gui/find_bar.h"
#include "core/app_paths.h"
#include "gui_bench_main.h"
#include "support/app_probe.h"

namespace fs = std::filesystem;

namespace {

std::string line(int i) {
  const int sec = i % 86400;
  return "<font color=\"white\">[ " + std::to_string(sec / 3600) + "時 " + std::to_string(sec / 60 % 60) +
         "分 " + std::to_string(sec % 60) + "秒 ]</font><font color=\"" + (i % 3 ? "#ffffff" : "#c896c8") +
         "\">" + (i % 10 ? "ソラ: 今日はどこで狩りますか？ " : "Grimmの叫び: 【売】エルソスクロール ") +
         std::to_string(i) + "</font><br>\n";
}

// The application on a day that `fill` writes, its window shown and its
// timers stopped, handed to `body` with the day's file; the folder goes after.
void with_shown_app(const std::string& name, const std::function<void(std::ofstream&)>& fill,
                    const std::function<void(zolva::App&, const fs::path&)>& body) {
  const fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "logs");
  zolva::set_app_base_dir(dir);
  const fs::path log = dir / "logs" / "ZolvaChatLog_2026_03_01.html";
  {
    std::ofstream out(log, std::ios::binary);
    fill(out);
  }
  auto* root = new QWidget;
  {
    zolva::App app(root, dir / "logs", 700);
    app._tick_timer->stop();
    app._hotkey_timer->stop();
    root->resize(1200, 760);
    root->show();
    zolva::probe(app)._tick();
    body(app, log);
  }
  delete root;
  fs::remove_all(dir);
}

void BM_TickWithFind(benchmark::State& state) {
  int next = 0;
  with_shown_app(
      "zolva-find-bench",
      [&](std::ofstream& out) {
        for (; next < 6000; ++next) out << line(next);
      },
      [&](zolva::App& app, const fs::path& log) {
        if (state.range(0) >= 2)
          for (int i = 0; i < 40; ++i) zolva::probe(app)._add_alert_keyword("ボス" + std::to_string(i));
        if (state.range(0) >= 1) {
          zolva::probe(app)._open_find_bar();
          app.find_bar->field->setText(QStringLiteral("grimm"));
          for (int i = 0; i < 5; ++i) zolva::probe(app)._find_previous();  // reading an older match
        }
        for (auto _ : state) {
          state.PauseTiming();
          {
            std::ofstream out(log, std::ios::binary | std::ios::app);
            for (int i = 0; i < 5; ++i, ++next) out << line(next);
          }
          state.ResumeTiming();
          zolva::probe(app)._tick();
        }
      });
}
BENCHMARK(BM_TickWithFind)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A line of "ab " thirty thousand times and a find for "a": opening the bar,
// then ticks while the bar stays open. Arg 0: ordinary lines arrive; 1: each
// tick brings another such line.
void BM_FindOnALineOfThousandsOfMatches(benchmark::State& state) {
  std::string hostile = "<font color=\"white\">[ 1時 0分 0秒 ]</font><font color=\"#ffffff\">Grimm: ";
  for (int i = 0; i < 30000; ++i) hostile += "ab ";
  hostile += "</font><br>\n";
  int next = 0;
  with_shown_app(
      "zolva-find-long",
      [&](std::ofstream& out) {
        for (; next < 100; ++next) out << line(next);
        out << hostile;
      },
      [&](zolva::App& app, const fs::path& log) {
        zolva::probe(app)._open_find_bar();
        app.find_bar->field->setText(QStringLiteral("a"));
        QCoreApplication::processEvents();
        for (auto _ : state) {
          state.PauseTiming();
          {
            std::ofstream out(log, std::ios::binary | std::ios::app);
            for (int i = 0; i < 5; ++i, ++next) out << line(next);
            if (state.range(0) == 1) out << hostile;
          }
          state.ResumeTiming();
          zolva::probe(app)._tick();
          app.root->repaint();  // the highlights drawn, as the screen would
        }
      });
}
BENCHMARK(BM_FindOnALineOfThousandsOfMatches)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

// Each run removes its own folder.
int main(int argc, char** argv) { return run_gui_benchmarks(argc, argv, {}); }
