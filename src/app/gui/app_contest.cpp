// Contest assist: the pattern monitor fed by the line dispatch, the contest
// label, the contest window (contest/gui/abandon_window.h) and its actions.
#include <QFileDialog>
#include <exception>

#include "app/contest_log_analysis.h"
#include "app/gui/app.h"
#include "app/gui/sub_windows.h"
#include "app/path_text.h"
#include "contest/abandon_status.h"
#include "contest/gui/abandon_window.h"
#include "core/gui/bindings.h"
#include "desktop/gui/window_visuals.h"

namespace zolva {

namespace {

std::optional<std::filesystem::path> ask_open_file(
    QWidget* parent, const std::string& title,
    const std::vector<std::pair<std::string, std::string>>& filters) {
  QStringList names;
  for (const auto& [name, pattern] : filters)
    names << QString::fromStdString(name) + QStringLiteral(" (") + QString::fromStdString(pattern) +
                 QLatin1Char(')');
  QFileDialog dialog(parent, QString::fromStdString(title), QString(), names.join(QStringLiteral(";;")));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const QString chosen =
      run_prompt(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  if (chosen.isEmpty()) return std::nullopt;
  return path_from_utf8(chosen.toStdString());
}

}  // namespace

void App::_create_abandon_monitor() {
  // A monitor that cannot be built leaves the contest features idle, not the program.
  try {
    abandon_monitor = std::make_unique<AbandonPatternMonitor>();
  } catch (const std::exception&) {
    abandon_monitor.reset();
  }
}

bool App::_feed_abandon_monitor(const std::string& message, const LocalDateTime& now) {
  return abandon_monitor && abandon_monitor->feed(message, now);
}

void App::_refresh_abandon_status() {
  if (!abandon_monitor) return;
  pattern_var.set(abandon_count_label_text(*abandon_monitor));
  // Closed: nothing more to compute.
  auto* w = dynamic_cast<AbandonWindow*>(abandon_win.data());
  if (!w) return;
  w->show_texts(abandon_window_texts(*abandon_monitor, _dispatch_time()));
}

QWidget* create_abandon_window(App& a) {
  auto* win = new AbandonWindow(AbandonWindowModel{
      .topmost_var = a.topmost_var,
      .overlay_var = a.overlay_var,
      .apply_topmost = [&a] { a._apply_topmost(); },
      .toggle_overlay = [&a] { a._toggle_overlay(); },
      .reload_patterns = [&a] { a._reload_abandon_patterns(); },
      .analyze_log_file = [&a] { a._analyze_abandon_log_file(); },
      .reset_today = [&a] { a._reset_abandon_today(); },
  });
  bind_status_label(win->action_status_label, a.status_var);
  return win;
}

void App::_open_abandon_window() { _open_sub_window(sub_window_of(&App::abandon_win)); }

void App::_close_abandon_window() { _close_sub_window(sub_window_of(&App::abandon_win)); }

void App::_toggle_abandon_window() { _toggle_sub_window(sub_window_of(&App::abandon_win)); }

void App::_reload_abandon_patterns() {
  std::string status;
  if (abandon_monitor) {
    status = reload_abandon_patterns(*abandon_monitor);
  } else {
    _create_abandon_monitor();
    if (abandon_monitor) status = abandon_reload_status(*abandon_monitor, abandon_monitor->has_loaded());
  }
  _refresh_abandon_status();
  // A bad file keeps the old definitions and says why.
  if (!status.empty()) status_var.set(status);
}

void App::_reset_abandon_today() {
  if (!abandon_monitor) return;
  const std::string status = reset_abandon_today(*abandon_monitor, local_clock());
  _refresh_abandon_status();
  status_var.set(status);
}

void App::_analyze_abandon_log_file() {
  std::vector<std::pair<std::string, std::string>> filters;
  for (const auto& [name, pattern] : ABANDON_LOG_DIALOG_FILTERS) filters.emplace_back(name, pattern);
  const std::optional<std::filesystem::path> chosen =
      file_picker ? file_picker(ABANDON_LOG_DIALOG_TITLE, filters)
                  : ask_open_file(abandon_win, ABANDON_LOG_DIALOG_TITLE, filters);
  if (!chosen) return;
  _analyze_abandon_log_file(*chosen);
}

void App::_analyze_abandon_log_file(const std::filesystem::path& path) {
  if (!abandon_monitor) return;
  std::string status;
  try {
    status = analyze_contest_log(path, *abandon_monitor).status;
  } catch (const std::exception& e) {
    status = std::string("ログ解析に失敗: ") + e.what();
  }
  // Also after a failure part-way: what was recorded until then stays held and shown.
  _refresh_abandon_status();
  if (!status.empty()) status_var.set(status);
}

}  // namespace zolva
