// The task manager's editor: loading a rule, adding, updating, duplicating,
// deleting, choosing the colour and saving a dragged order.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <set>

#include "tasks/gui/task_manager_window.h"
#include "tasks/gui/task_rule_list.h"
#include "tasks/task_colors.h"
#include "tasks/task_editor.h"

namespace zolva {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string text_of(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

void TaskManagerWindow::status(std::string_view text) {
  outcome_var.set(std::string(text));
  // The callback is optional; the window's own outcome text is set either way.
  if (model_.set_status) model_.set_status(std::string(text));
}

void TaskManagerWindow::set_task_color_preview(const std::string& color) {
  if (!color_preview) return;
  const std::string bg = normalize_hex_color(color);
  color_preview->setText(QStringLiteral("Aa"));
  color_preview->setStyleSheet(qs("QLabel { background-color: " + bg + "; color: " + text_color_for_bg(bg) +
                                  "; border: 1px solid #8f86a8; }"));
}

// The type box keeps its choice, so several rules of one type can be entered in a row. Clearing
// task_edit_id makes a following update report that nothing is loaded.
void TaskManagerWindow::reset_editor() {
  title_edit->clear();
  keyword_edit->clear();
  target_edit->setText(QStringLiteral("1"));
  task_color = model_.book.generate_pastel_color();
  set_task_color_preview(task_color);
  task_edit_id.clear();
}

std::optional<TaskRule> TaskManagerWindow::read_editor() {
  TaskEditorResult r =
      read_task_editor(text_of(title_edit), text_of(keyword_edit), type_combo->currentText().toStdString(),
                       text_of(target_edit), task_color, model_.book.random_source());
  // The reason is shown here, so callers just return when they get no rule.
  if (!r.rule) status(r.error);
  return r.rule;
}

std::vector<std::string> TaskManagerWindow::selected_task_ids() const {
  return merge_selected_task_ids(tree_in_progress->selected_ids(), tree_completed->selected_ids(),
                                 task_edit_id);
}

void TaskManagerWindow::load_selected_task_rule() {
  const std::vector<std::string> ids = selected_task_ids();
  if (ids.empty()) {
    status(TASK_STATUS_LOAD_NONE);
    return;
  }
  // Only the first of several selected rules is loaded. If the book no longer has it, the editor
  // and task_edit_id stay as they were.
  const TaskRule* rule = model_.book.find_task_rule(ids.front());
  if (!rule) return;
  task_edit_id = rule->id;
  title_edit->setText(qs(rule->title));
  keyword_edit->setText(qs(rule->keyword));
  type_combo->setCurrentText(qs(task_type_label(rule->task_type)));
  target_edit->setText(QString::number(rule->target_count));
  task_color = normalize_hex_color(rule->color, model_.book.generate_pastel_color());
  set_task_color_preview(task_color);
  status(TASK_STATUS_LOADED);
}

void TaskManagerWindow::add_task_rule() {
  const auto rule = read_editor();
  if (!rule) return;
  model_.book.add_task_rule(*rule);
  model_.refresh_views();
  // Also forgets a rule loaded earlier: the add made a separate rule from its fields, and a later
  // update must not write to the old one.
  reset_editor();
  status(TASK_STATUS_ADDED);
}

void TaskManagerWindow::update_task_rule() {
  if (task_edit_id.empty()) {
    status(TASK_STATUS_NOTHING_LOADED);
    return;
  }
  const auto rule = read_editor();
  if (!rule) return;
  // On failure the fields and task_edit_id are kept, so the typed text is not lost. After a
  // success they stay too, and further edits go to the same rule.
  if (!model_.book.update_task_rule(task_edit_id, *rule)) {
    status(TASK_STATUS_UPDATE_MISSING);
    return;
  }
  model_.refresh_views();
  status(TASK_STATUS_UPDATED);
}

void TaskManagerWindow::duplicate_selected_task_rule() {
  const std::vector<std::string> ids = selected_task_ids();
  if (ids.empty()) {
    status(TASK_STATUS_DUPLICATE_NONE);
    return;
  }
  const std::vector<std::string> copies = model_.book.duplicate_task_rules(ids);
  if (copies.empty()) {
    status(TASK_STATUS_DUPLICATE_MISSING);
    return;
  }
  model_.refresh_views();
  // The copies are looked up in the refreshed lists, and picked in the order shown there rather
  // than the order they were made.
  const std::set<std::string> fresh(copies.begin(), copies.end());
  // The first section that shows a copy gets the tab and the selection, and the loop ends there.
  // With three copies, two in the first list and one in the second, two are selected while the
  // status still counts three.
  for (TaskSection s : TASK_SECTIONS) {
    TaskRuleList* list = list_of(s);
    std::vector<std::string> shown;
    for (const std::string& id : list->display_ids())
      if (fresh.contains(id)) shown.push_back(id);
    if (shown.empty()) continue;
    for (TaskRuleList* l : {tree_in_progress, tree_completed}) {
      // Clearing must not run the selection handlers on a half-changed state. The blocker ends
      // with each pass, so signals work again before select_ids.
      const QSignalBlocker quiet(l);
      l->clearSelection();
    }
    notebook->setCurrentWidget(list);
    list->select_ids(shown);
    on_task_tree_select(list);
    break;
  }
  status(task_duplicated_status(copies.size()));
}

void TaskManagerWindow::delete_selected_task_rule() {
  const std::vector<std::string> ids = selected_task_ids();
  if (ids.empty()) {
    status(TASK_STATUS_DELETE_NONE);
    return;
  }
  std::vector<std::string> titles;
  // Ids whose rule is gone give no title; when no title is left there is nothing to ask about and
  // the question is skipped.
  for (const std::string& id : ids)
    if (const TaskRule* r = model_.book.find_task_rule(id)) titles.push_back(r->title);
  // Progress of every character goes with the rules and cannot come back.
  if (!titles.empty() && model_.confirm_delete &&
      !model_.confirm_delete(std::string(TASK_DELETE_DIALOG_TITLE), task_delete_question(titles), this)) {
    return;
  }
  model_.book.delete_task_rules(std::set<std::string>(ids.begin(), ids.end()));
  model_.refresh_views();
  status(TASK_STATUS_DELETED);
}

void TaskManagerWindow::choose_task_color() {
  const std::string start = normalize_hex_color(task_color, model_.book.generate_pastel_color());
  if (!model_.choose_color) return;
  const auto chosen = model_.choose_color(start, std::string(TASK_COLOR_DIALOG_TITLE), this);
  // Cancelling leaves the colour and its preview alone. A choice changes only the editor: the rule
  // gets it when it is added or updated.
  if (!chosen) return;
  task_color = normalize_hex_color(*chosen, start);
  set_task_color_preview(task_color);
}

void TaskManagerWindow::reorder_task_rules_from_tree() {
  bool known = false;
  // One id known to the book is enough to go on; an empty list, or one with only unknown ids,
  // leaves the stored order untouched.
  for (const std::string& id : tasks_tree->display_ids()) known = known || model_.book.find_task_rule(id);
  if (!known) return;
  model_.book.reorder_task_rules(tasks_tree->display_ids());
  model_.refresh_views();
  status(TASK_STATUS_REORDERED);
}

}  // namespace zolva
