#pragma once
// The task manager "課題管理画面": the rules of the current character in two
// lists, "進行中" and "完了", and the editor that adds, updates, duplicates
// and deletes them. Rows are dragged to reorder the rules. The rules live in
// the TaskBook; the window shows them and reports in the status line.
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/gui/bindings.h"
#include "core/gui/bound_value.h"
#include "tasks/gui/task_dialogs.h"
#include "tasks/task_book.h"
#include "tasks/task_views.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace zolva {

class StatusLabel;
class TaskRuleList;

struct TaskManagerModel {
  TaskBook& book;
  std::function<void(const std::string&)> set_status;
  // Rebuilds both lists and the tasks overlay from the book; called after every
  // change of the rules.
  std::function<void()> refresh_views;
  TaskColorChooser choose_color;
  TaskDeleteConfirm confirm_delete;
  OverlaySwitches switches;
};

class TaskManagerWindow : public QWidget {
 public:
  explicit TaskManagerWindow(TaskManagerModel model, QWidget* parent = nullptr);

  // The lists' part of a refresh: rows of the current character in rule order.
  void show_rows(const std::vector<TaskProgressRow>& rows);

  // The editor's operations (task_manager_actions.cpp).
  void add_task_rule();
  void update_task_rule();
  void duplicate_selected_task_rule();
  void delete_selected_task_rule();
  void choose_task_color();
  void load_selected_task_rule();
  std::vector<std::string> selected_task_ids() const;
  void set_task_color_preview(const std::string& color);
  void reorder_task_rules_from_tree();

  TaskRuleList* list_of(TaskSection s) const {
    return s == TaskSection::completed ? tree_completed : tree_in_progress;
  }

  QLabel* char_label = nullptr;    // "対象キャラ: {name}", bound by the owner
  QLabel* notice_label = nullptr;  // shown while no character is known, bound by the owner
  QCheckBox* overlay_check = nullptr;
  QCheckBox* topmost_check = nullptr;
  QTabWidget* notebook = nullptr;
  TaskRuleList* tree_in_progress = nullptr;
  TaskRuleList* tree_completed = nullptr;
  TaskRuleList* tasks_tree = nullptr;  // the list last pressed or selected
  QLineEdit* title_edit = nullptr;
  QLineEdit* keyword_edit = nullptr;
  QComboBox* type_combo = nullptr;
  QLineEdit* target_edit = nullptr;
  QPushButton* color_button = nullptr;
  QLabel* color_preview = nullptr;
  QPushButton* add_button = nullptr;
  QPushButton* update_button = nullptr;
  QPushButton* duplicate_button = nullptr;
  QPushButton* delete_button = nullptr;
  // The outcome of this window's actions, on its own status line; the
  // model's set_status tells the main window as well.
  BoundValue<std::string> outcome_var{""};
  StatusLabel* status_label = nullptr;

  std::string task_color;    // the editor's colour, #rrggbb
  std::string task_edit_id;  // the rule loaded into the editor; "" when none
  std::optional<std::string> task_drag_id;

 private:
  void build_top_row(QVBoxLayout* column);
  void build_lists(QVBoxLayout* column);
  void build_editor(QVBoxLayout* column);
  void connect_list(TaskRuleList* list);
  void reset_editor();
  std::optional<TaskRule> read_editor();
  void status(std::string_view text);

  void on_task_tree_select(TaskRuleList* list);
  void on_task_tree_press(TaskRuleList* list, const std::optional<std::string>& id);
  void on_task_tree_drag(TaskRuleList* list, const std::optional<std::string>& id);
  void on_task_tree_release(TaskRuleList* list, bool inside);

  TaskManagerModel model_;
  std::vector<std::string> drag_start_order_;
  // A refresh that came while a row was being dragged waits for the release.
  bool refresh_deferred_ = false;
  // The rows both lists show, while no drag has moved one of them.
  std::optional<std::vector<TaskProgressRow>> shown_rows_;
};

}  // namespace zolva
