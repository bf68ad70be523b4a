/*
 * Ties the contest pattern monitor to the main window's label and to the abandon window. Lines
 * enter through feed(), which changes the monitor but redraws nothing; refresh() then turns the
 * monitor's state into texts for both displays. The window's buttons come back here as callbacks,
 * which act on the monitor, refresh the displays and last write the outcome to the host's status
 * line. Without a monitor, feed() and refresh() do nothing.
 */
#include "contest/gui/abandon_panel.h"

#include <exception>

#include "contest/abandon_status.h"
#include "contest/gui/abandon_window.h"
#include "core/gui/bindings.h"

namespace zolva {

AbandonPanel::AbandonPanel(AbandonPanelHost host) : host_(std::move(host)) {}

void AbandonPanel::create_monitor() {
  // A monitor that cannot be built leaves the contest features idle, not the program.
  try {
    abandon_monitor = std::make_unique<AbandonPatternMonitor>();
  } catch (const std::exception&) {
    // make_unique throws before the assignment happens, so a monitor from an earlier call would
    // otherwise stay in place.
    abandon_monitor.reset();
  }
}

bool AbandonPanel::feed(const std::string& message, const LocalDateTime& now) {
  return abandon_monitor && abandon_monitor->feed(message, now);
}

void AbandonPanel::refresh() {
  if (!abandon_monitor) return;
  host_.pattern_var.set(abandon_count_label_text(*abandon_monitor));
  // Closed: nothing more to compute.
  auto* w = dynamic_cast<AbandonWindow*>(abandon_win.data());
  // Null both when the QPointer is empty and when the widget is not an AbandonWindow.
  if (!w) return;
  w->show_texts(abandon_window_texts(*abandon_monitor, host_.dispatch_time()));
}

// The callbacks capture this panel and win points at its member, so the panel must outlive the
// row.
SubWindow AbandonPanel::sub_window() {
  return {
      .title = "争奪戦補助",
      .geometry_key = "abandon_window_geometry",
      .show_key = "show_abandon_window",
      .default_width = 980,
      .default_height = 520,
      .win = &abandon_win,
      .create = [this] { return create_window(); },
      .refresh = [this](bool) { refresh(); },
      .menu_label = "争奪戦補助",
      .menu_group = 2,
      .toggle_op = "_toggle_abandon_window",
      .open_op = "_open_abandon_window",
      .sync_op = "_sync_abandon_window_visuals",
  };
}

QWidget* AbandonPanel::create_window() {
  auto* win = new AbandonWindow(AbandonWindowModel{
      .status_lines = host_.status_var,
      .switches = host_.switches,
      .reload_patterns = [this] { reload_patterns(); },
      .analyze_log_file = [this] { analyze_log_file(); },
      .reset_today = [this] { reset_today(); },
  });
  return win;
}

void AbandonPanel::reload_patterns() {
  std::string status;
  if (abandon_monitor) {
    status = reload_abandon_patterns(*abandon_monitor);
  } else {
    // A reload doubles as a retry of a failed start. If building fails again, status stays empty
    // and the status line keeps its text.
    create_monitor();
    if (abandon_monitor) status = abandon_reload_status(*abandon_monitor, abandon_monitor->has_loaded());
  }
  refresh();
  // A bad file keeps the old definitions and says why.
  if (!status.empty()) host_.status_var.set(status);
}

void AbandonPanel::reset_today() {
  if (!abandon_monitor) return;
  const std::string status = reset_abandon_today(*abandon_monitor, host_.local());
  refresh();
  host_.status_var.set(status);
}

void AbandonPanel::analyze_log_file() {
  FileFilters filters;
  for (const auto& [name, pattern] : ABANDON_LOG_DIALOG_FILTERS) filters.emplace_back(name, pattern);
  std::filesystem::path start = last_pick_folder_;
  if (start.empty() && host_.log_folder) start = host_.log_folder();
  const std::optional<std::filesystem::path> chosen =
      host_.pick_file(ABANDON_LOG_DIALOG_TITLE, filters, start);
  if (!chosen) return;
  // Stored before the analysis runs, so a file that fails still sets where the next picker opens:
  // after /logs/a.html that is /logs.
  last_pick_folder_ = chosen->parent_path();
  analyze_log_file(*chosen);
}

void AbandonPanel::analyze_log_file(const std::filesystem::path& path) {
  if (!abandon_monitor) return;
  std::string status;
  try {
    status = host_.analyze_log(path, *abandon_monitor);
  } catch (const std::exception& e) {
    status = std::string("ログ解析に失敗: ") + e.what();
  }
  // Also after a failure part-way: what was recorded until then stays held and shown.
  refresh();
  if (!status.empty()) host_.status_var.set(status);
}

}  // namespace zolva
