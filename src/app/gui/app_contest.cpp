// Contest assist: the pattern monitor fed by the line dispatch, the contest
// label, the contest window's displays and its actions.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <exception>

#include "app/gui/app.h"
#include "contest/abandon_status.h"
#include "contest/contest_log_analysis.h"

namespace zolva {

namespace {

// Rewrites the detection pane. A reader at the end keeps following it; one
// scrolled up keeps the lines they were looking at.
void fill_abandon_logs_pane(QPlainTextEdit& pane, const std::string& text) {
  const QString fresh = QString::fromStdString(text);
  // Unchanged (most ticks): leave the view and any selection alone.
  if (pane.toPlainText() == fresh) return;
  QScrollBar* v = pane.verticalScrollBar();
  QScrollBar* h = pane.horizontalScrollBar();
  const double whole = static_cast<double>(v->maximum()) + v->pageStep();
  const bool follow = whole <= 0 || (v->value() + v->pageStep()) / whole >= 0.999;
  const int top = v->value();
  const int left = h->value();
  pane.setPlainText(fresh);
  v->setValue(follow ? v->maximum() : top);
  h->setValue(left);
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
  const bool window_parts = abandon_status_var || abandon_observed_var || abandon_candidates_var ||
                            abandon_confirmed_var || abandon_logs_text;
  if (!window_parts) return;
  const AbandonWindowTexts t = abandon_window_texts(*abandon_monitor, _dispatch_time());
  if (abandon_status_var) abandon_status_var->set(t.status);
  if (abandon_observed_var) abandon_observed_var->set(t.observed);
  if (abandon_candidates_var) abandon_candidates_var->set(t.candidates);
  if (abandon_confirmed_var) abandon_confirmed_var->set(t.confirmed);
  if (abandon_logs_text) fill_abandon_logs_pane(*abandon_logs_text, t.logs);
}

void App::_open_abandon_window() {}

void App::_close_abandon_window() {}

void App::_toggle_abandon_window() {
  if (abandon_win) {
    _close_abandon_window();
  } else {
    _open_abandon_window();
  }
}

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
