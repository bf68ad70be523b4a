/*
 * Joins the rule book to the two task windows and to the host's clock, character and status line.
 * A message or a new period goes to the book first, and only when the book reports a change are
 * the progress rows computed and handed to the windows that are open. The label and the notice
 * travel separately, through bound values that keep their text while the manager is closed. The
 * windows and the table rows hold callbacks and references into the panel, so the panel must
 * outlive them.
 */
#include "tasks/gui/task_panel.h"

#include "core/gui/bindings.h"
#include "core/gui/contained.h"
#include "tasks/gui/task_manager_window.h"
#include "tasks/gui/tasks_overlay_window.h"
#include "tasks/task_views.h"

namespace zolva {

TaskPanel::TaskPanel(TaskPanelHost host) : host_(std::move(host)) {}

void TaskPanel::load(const Json& cfg) {
  // The book is assigned in place, so a manager window already holding a reference to task_book
  // sees the new rules. The lambda asks the host for the time at each call and captures this,
  // which stays valid because the panel cannot be copied. The views are not refreshed here.
  task_book = TaskBook(cfg, [this] { return host_.local(); });
}

std::vector<TaskProgressRow> TaskPanel::progress_rows() {
  return task_book.task_progress_rows(host_.character());
}

// A QPointer turns null when its widget is deleted, and dynamic_cast passes null on, so a closed
// window gives nullptr here.
TaskManagerWindow* TaskPanel::manager() const { return dynamic_cast<TaskManagerWindow*>(tasks_win.data()); }

TasksOverlayWindow* TaskPanel::tasks_overlay() const {
  return dynamic_cast<TasksOverlayWindow*>(tasks_overlay_win.data());
}

void TaskPanel::refresh_notice() {
  tasks_notice_var.set(std::string(task_character_notice(host_.character())));
}

void TaskPanel::refresh_views() {
  // Comes before the early return, so the notice is current even when no window is open.
  refresh_notice();
  TaskManagerWindow* manager_win = manager();
  TasksOverlayWindow* overlay_win = tasks_overlay();
  if (!manager_win && !overlay_win) return;
  // One set of rows serves both windows.
  const std::vector<TaskProgressRow> rows = progress_rows();
  if (manager_win) contained([&] { manager_win->show_rows(rows); });
  if (overlay_win) contained([&] { overlay_win->refresh(host_.character(), rows, false); });
}

void TaskPanel::refresh_tasks_overlay(bool force) {
  // The rows are computed only if the overlay exists.
  if (TasksOverlayWindow* overlay_win = tasks_overlay())
    overlay_win->refresh(host_.character(), progress_rows(), force);
}

void TaskPanel::set_character_label(const std::string& text) {
  tasks_char_var.set("対象キャラ: " + text);
  refresh_notice();
  refresh_tasks_overlay();
}

void TaskPanel::refresh_period_if_needed() {
  // Most of the work hangs on this answer: with no new period, neither the views nor the status
  // line are touched.
  if (!task_book.refresh_task_period_if_needed()) return;
  refresh_views();
  host_.status_var.set(std::string(TASK_PERIOD_ROLLED_STATUS));
}

void TaskPanel::apply_message(const std::string& message) {
  if (task_book.apply_task_rules_from_message(host_.character(), message)) refresh_views();
}

std::vector<SubWindow> TaskPanel::sub_windows() {
  std::vector<SubWindow> rows;
  // The entry keeps the address of tasks_win and lambdas that capture this; both point into the
  // panel.
  rows.push_back({
      .title = "課題管理画面",
      .geometry_key = "tasks_window_geometry",
      .show_key = "show_tasks_window",
      .default_width = 940,
      .default_height = 520,
      .win = &tasks_win,
      .create = [this] { return create_manager_window(); },
      .refresh =
          [this](bool) {
            // Sets the label and the notice, and refreshes the overlay on the way; the lists of
            // the manager need the call after it.
            set_character_label(host_.character());
            refresh_views();
          },
      .menu_label = "課題管理画面",
      .menu_group = 1,
      .toggle_op = "_toggle_tasks_window",
      .open_op = "_open_tasks_window",
      .sync_op = "_sync_tasks_window_visuals",
  });
  // Unlike the manager's entry, this one forces a redraw, so the overlay is drawn anew even if its
  // rows are the same as before.
  rows.push_back({
      .title = "課題追跡画面",
      .geometry_key = "tasks_overlay_window_geometry",
      .show_key = "show_tasks_overlay_window",
      .default_width = 310,
      .default_height = 560,
      .win = &tasks_overlay_win,
      .create = [this] { return create_tasks_overlay_window(); },
      .refresh = [this](bool) { refresh_tasks_overlay(true); },
      // It sits beside the game: coming forward, it leaves the focus where it is.
      .take_focus = false,
      .menu_label = "課題追跡画面",
      .menu_group = 1,
      .toggle_op = "_toggle_tasks_overlay_window",
      .open_op = "_open_tasks_overlay_window",
      .sync_op = "_sync_tasks_overlay_visuals",
  });
  return rows;
}

QWidget* TaskPanel::create_manager_window() {
  auto* win = new TaskManagerWindow(TaskManagerModel{
      .book = task_book,
      .set_status = [this](const std::string& text) { host_.status_var.set(text); },
      .refresh_views = [this] { refresh_views(); },
      .choose_color =
          [this](const std::string& initial, const std::string& title, QWidget* owner) {
            // The chooser is looked up when the user asks for a colour, not when the window is
            // made, so one set later still takes effect.
            return task_color_chooser ? task_color_chooser(initial, title, owner)
                                      : ask_task_color(initial, title, owner);
          },
      .confirm_delete =
          [this](const std::string& title, const std::string& question, QWidget* owner) {
            return task_delete_confirm ? task_delete_confirm(title, question, owner)
                                       : ask_task_delete_confirmation(title, question, owner);
          },
      .switches = host_.switches,
  });
  bind_label(win->char_label, tasks_char_var);
  // Brings the notice up to date before the label is bound to it.
  refresh_notice();
  bind_label(win->notice_label, tasks_notice_var, true);
  return win;
}

QWidget* TaskPanel::create_tasks_overlay_window() {
  auto* win = new TasksOverlayWindow;
  // Showing the overlay does not activate it, so the keyboard stays with the game.
  win->setAttribute(Qt::WA_ShowWithoutActivating);
  return win;
}

}  // namespace zolva
