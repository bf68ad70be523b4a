// What an open task manager and tasks overlay cost the tick, with 200 rules.
// Runs the real application object on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
//
//   ./build/bench/task_windows_gui_bench
//
// count_refresh: one rule's count changes (as a counted message does), then
// both windows refresh; _paint also lets the event loop repaint them.
// complete_refresh: a rule moves between "進行中" and "完了" every time: both
// lists and both tasks overlay tabs change. unchanged_refresh: a refresh when
// nothing changed (each character scan does one). idle_tick: a whole tick
// without new lines with both windows open. counted_message: a matching
// message as the tick counts it, with the writes of the rules and the
// progress file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/gui/app.h"
#include "core/app_paths.h"
#include "gui_bench_main.h"
#include "support/app_probe.h"
#include "tasks/gui/task_manager_window.h"
#include "tasks/gui/tasks_overlay_window.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRules = 200;

fs::path bench_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("zolva-task-windows-bench-" + std::to_string(::getpid()));
    fs::create_directories(d / "logs");
    std::ofstream(d / "logs" / "ZolvaChatLog_2026_03_01.html") << "<html><body>\n";
    return d;
  }();
  return dir;
}

zolva::Json rules() {
  zolva::Json list = zolva::Json::array();
  for (int i = 0; i < kRules; ++i) {
    list.push_back({{"id", "rule" + std::to_string(1000 + i)},
                    {"title", "課題 " + std::to_string(i) + " 北の砦で素材集め"},
                    {"keyword", "<" + std::to_string(i) + ">"},
                    {"task_type", i % 3 == 0 ? "weekly" : "daily"},
                    {"target_count", i % 10 == 0 ? 1 : 1000000},
                    {"color", i % 2 == 0 ? "#ffd6a5" : "#5a4fcf"}});
  }
  return list;
}

// The application with both windows open and a fifth of the rules complete.
struct Fixture {
  Fixture() {
    zolva::set_app_base_dir(bench_dir());
    root = new QWidget;
    app = std::make_unique<zolva::App>(root, bench_dir() / "logs", 700, zolva::Json{{"task_rules", rules()}});
    app->_tick_timer->stop();
    app->_hotkey_timer->stop();
    app->task_character_for_tests = [] { return std::string("Alice"); };
    zolva::probe(*app)._tick();
    for (int i = 0; i < kRules; i += 10)
      zolva::probe(*app)._apply_task_rules_from_message("<" + std::to_string(i) + ">");
    zolva::probe(*app)._apply_task_rules_from_message("<1>");
    zolva::probe(*app)._open_tasks_window();
    zolva::probe(*app)._open_tasks_overlay_window();
    QApplication::processEvents();
  }
  ~Fixture() {
    app.reset();
    delete root;
  }
  // One rule's count in memory, as a counted message leaves it.
  void set_count(const std::string& id, long long count) {
    zolva::Json& progress = zolva::probe(*app)._task_progress_for("Alice");
    progress[id]["count"] = count;
  }

  QWidget* root = nullptr;
  std::unique_ptr<zolva::App> app;
};

void BM_CountRefresh(benchmark::State& state) {
  Fixture f;
  const bool paint = state.range(0) != 0;
  long long n = 1;
  for (auto _ : state) {
    f.set_count("rule1001", ++n);
    f.app->_refresh_tasks_tree();
    if (paint) QApplication::processEvents();
  }
}
BENCHMARK(BM_CountRefresh)->Arg(0)->Arg(1)->ArgName("paint")->Unit(benchmark::kMicrosecond);

void BM_CompleteRefresh(benchmark::State& state) {
  Fixture f;
  const bool paint = state.range(0) != 0;
  bool done = true;
  for (auto _ : state) {
    done = !done;
    f.set_count("rule1010", done ? 1 : 0);
    f.app->_refresh_tasks_tree();
    if (paint) QApplication::processEvents();
  }
}
BENCHMARK(BM_CompleteRefresh)->Arg(0)->Arg(1)->ArgName("paint")->Unit(benchmark::kMicrosecond);

// The three parts of complete_refresh: the rows, the manager's lists, the
// tasks overlay.
void BM_CompleteParts(benchmark::State& state) {
  Fixture f;
  bool done = true;
  zolva::TaskManagerWindow* manager = zolva::probe(*f.app)._task_manager();
  zolva::TasksOverlayWindow* overlay = zolva::probe(*f.app)._tasks_overlay();
  for (auto _ : state) {
    done = !done;
    f.set_count("rule1010", done ? 1 : 0);
    const auto rows = zolva::probe(*f.app)._task_progress_rows();
    if (state.range(0) == 1) manager->show_rows(rows);
    if (state.range(0) == 2) overlay->refresh("Alice", rows, false);
  }
}
BENCHMARK(BM_CompleteParts)->DenseRange(0, 2)->ArgName("part")->Unit(benchmark::kMicrosecond);

void BM_UnchangedRefresh(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.app->_refresh_tasks_tree();
}
BENCHMARK(BM_UnchangedRefresh)->Unit(benchmark::kMicrosecond);

void BM_IdleTick(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) zolva::probe(*f.app)._tick();
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond);

void BM_CountedMessage(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) zolva::probe(*f.app)._apply_task_rules_from_message("<1>");
}
BENCHMARK(BM_CountedMessage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_gui_benchmarks(argc, argv, bench_dir()); }
