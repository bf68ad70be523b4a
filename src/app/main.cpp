// The viewer's entry point: command line, one running copy per configuration
// folder, configuration, main window, event loop until the main window is
// destroyed.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/gui/app.h"
#include "app/gui/qt_translation.h"
#include "app/gui/single_instance.h"
#include "app/handover.h"
#include "app/path_text.h"
#include "core/config_store.h"
#include "core/display_text.h"
#include "core/failure_log.h"
#include "core/os.h"
#include "desktop/command_args.h"

namespace {

// How long a later start waits for a running copy that is starting or
// closing to answer or to let go of its lock.
constexpr int kSecondStartWaitMs = 10000;

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> all = zolva::utf8_command_args(argc, argv);
  const std::vector<std::string> args(all.empty() ? all.end() : all.begin() + 1, all.end());
  const std::string prog =
      all.empty() ? "ZolvaLogViewer" : zolva::path_to_utf8(zolva::path_from_utf8(all[0]).filename());
  const zolva::CommandLineOutcome cl = zolva::parse_command_line(args, prog);
  std::fputs(cl.out.c_str(), stdout);
  std::fputs(cl.err.c_str(), stderr);
  if (!cl.options) return cl.exit_status;

  // Our options only: the toolkit gets no say over the command line.
  int qt_argc = 1;
  QApplication qt_app(qt_argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  zolva::install_qt_translation();

  // Contained failures leave their trace beside the configuration.
  zolva::set_failure_log_dir(zolva::get_config_path().parent_path());
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);

  // A second copy on one configuration would register the hotkeys twice and
  // overwrite the other's files: it hands its folder over instead.
  zolva::SingleInstance instance(zolva::get_config_path().parent_path());
  std::string message;
  try {
    zolva::HandOver handover;
    if (cl.options->dir && !cl.options->dir->empty())
      handover.dir = zolva::resolve_log_dir(cl.options->dir, zolva::Json::object(), cwd);
    message = zolva::handover_message(handover);
  } catch (...) {
    // A later start never dies on its arguments: the running copy still comes forward.
    message = zolva::handover_message({});
  }
  switch (instance.start(message, kSecondStartWaitMs)) {
    case zolva::SingleInstance::Start::handed_over:
      std::puts("ZolvaLogViewer は既に起動しています: 起動中のウィンドウに切り替えました");
      return 0;
    case zolva::SingleInstance::Start::no_answer: {
      // Another session's copy (another runtime folder) keeps its socket
      // where this start cannot see it: say where the lock is.
      const std::string held = instance.lock_held_text();
      std::fprintf(stderr, "ZolvaLogViewer は既に起動していますが、応答がありません\n%s\n", held.c_str());
      zolva::report_failure("start", "no answer from the running copy; " + held);
      return 1;
    }
    case zolva::SingleInstance::Start::run:
      break;
  }

  const zolva::LoadedConfig loaded = zolva::load_config_checked();
  const zolva::Json& cfg = loaded.cfg;
  std::filesystem::path log_dir = zolva::resolve_log_dir(cl.options->dir, cfg, cwd);
  std::string refused;
  if (!zolva::path_is_text(log_dir) && cl.options->dir && !cl.options->dir->empty()) {
    // Such a folder could not be shown, typed or stored: start as without --dir.
    refused = zolva::folder_name_not_text_message(log_dir);
    log_dir = zolva::resolve_log_dir(std::nullopt, cfg, cwd);
    std::fprintf(stderr, "%s\n", refused.c_str());
    zolva::report_failure("start", refused + "; following " + zolva::path_to_utf8(log_dir));
  }
  const int interval_ms = zolva::effective_interval_ms(cl.options->interval_ms);

  // From here on, SIGTERM and the like close the viewer as its close button
  // does: the running session and the window state are kept.
  zolva::os::catch_end_requests();
  auto* root = new QWidget;
  QObject::connect(root, &QObject::destroyed, &qt_app, &QCoreApplication::quit);
  zolva::App app(root, log_dir, interval_ms, cfg);
  // Said once: the first save writes the file without the values left out.
  if (!loaded.skipped.empty()) {
    const std::string notice = zolva::skipped_values_message(loaded.skipped);
    zolva::report_failure("load configuration", notice);
    app.status_var.set(notice);
  }
  // Construction ends with texts of its own; this one must be seen.
  if (!refused.empty()) app.status_var.set(refused);
  // What the status line shows goes to standard error as well: a player
  // who starts the viewer from a terminal (or a check that runs it) reads
  // there what the window says. One row each, and no name from a shared
  // file or from chat may steer the terminal.
  const auto echo_status = [](const std::string& text) {
    if (text.empty()) return;
    std::fprintf(stderr, "%s\n", zolva::display_text(text).c_str());
    std::fflush(stderr);
  };
  echo_status(app.status_var.get());
  const auto status_echo = app.status_var.all().subscribe(echo_status);
  app._serve_second_starts(instance);
  root->show();
  const int status = qt_app.exec();
  zolva::flush_failure_log();
  return status;
}
