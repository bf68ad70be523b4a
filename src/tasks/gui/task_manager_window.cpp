// The task manager's widgets, its lists and the dragging of rows.
#include "tasks/gui/task_manager_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/gui/bindings.h"
#include "core/gui/status_label.h"
#include "core/gui/theme.h"
#include "tasks/gui/task_rule_list.h"

namespace zolva {

namespace {

// The size is passed on because a string_view need not end in a null byte.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Width of n digits in the widget's font: how wide a field of n characters is.
int chars_wide(const QWidget* w, int n) { return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * n; }

// The text is decoded as UTF-8, since the captions are Japanese literals. The parent widget owns
// the button.
QPushButton* make_button(const char* text, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setFocusPolicy(Qt::TabFocus);  // no focus ring after a click
  return b;
}

// A cell of the editor's grid: the control with space on its left or right.
QWidget* padded(QWidget* control, int left, int right, QWidget* parent) {
  // Adding the control to the row's layout makes the cell its parent, so the control moves, shows
  // and is deleted with the cell, whatever parent it was made with.
  auto* cell = new QWidget(parent);
  auto* row = new QHBoxLayout(cell);
  row->setContentsMargins(left, 0, right, 0);
  row->setSpacing(0);
  row->addWidget(control);
  return cell;
}

}  // namespace

// Qt::Window makes this a window of its own even when a parent is given. The order of the steps
// matters: the top row reads model_.switches, so model_ is filled first, and reset_editor() and
// the type choice come after build_editor(), which makes the widgets they need. type_combo is null
// until then.
TaskManagerWindow::TaskManagerWindow(TaskManagerModel model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(std::move(model)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(0);
  build_top_row(column);
  build_lists(column);
  build_editor(column);
  reset_editor();
  type_combo->setCurrentIndex(0);
}

void TaskManagerWindow::build_top_row(QVBoxLayout* column) {
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  char_label = new QLabel(this);
  // Plain text shows a character name as it is; with Qt's automatic format, a name that looks like
  // markup would be rendered as rich text.
  char_label->setTextFormat(Qt::PlainText);
  const OverlayChecks checks = make_overlay_checks(this, model_.switches, &outcome_var);
  topmost_check = checks.topmost;
  overlay_check = checks.overlay;
  notice_label = new QLabel(this);
  notice_label->setTextFormat(Qt::PlainText);
  set_style_role(notice_label, "Status");
  // The notice starts hidden and without text; whoever creates the window binds its text
  // afterwards.
  notice_label->hide();
  row->addWidget(char_label);
  row->addSpacing(12);
  row->addWidget(notice_label);
  row->addStretch(1);
  row->addSpacing(8);
  row->addWidget(overlay_check);
  row->addSpacing(8);
  row->addWidget(topmost_check);
  column->addLayout(row);
}

void TaskManagerWindow::build_lists(QVBoxLayout* column) {
  notebook = new QTabWidget(this);
  notebook->setDocumentMode(true);
  tree_in_progress = new TaskRuleList(notebook);
  tree_completed = new TaskRuleList(notebook);
  notebook->addTab(tree_in_progress, qs(task_section_tab_label(TaskSection::in_progress)));
  notebook->addTab(tree_completed, qs(task_section_tab_label(TaskSection::completed)));
  // From here on tasks_tree is not null. It starts with the list in the first tab, so code that
  // asks for the active list has an answer before the user has clicked anything.
  tasks_tree = tree_in_progress;
  connect_list(tree_in_progress);
  connect_list(tree_completed);
  column->addSpacing(6);
  column->addWidget(notebook, 1);
  column->addSpacing(8);
}

// Both lists share the same handlers, and the captured list tells them which one the event came
// from. The three mouse hooks are plain std::function members, not signals, so a QSignalBlocker on
// a list silences its selection signal but not these.
void TaskManagerWindow::connect_list(TaskRuleList* list) {
  connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list] { on_task_tree_select(list); });
  list->on_press = [this, list](const std::optional<std::string>& id) { on_task_tree_press(list, id); };
  list->on_drag = [this, list](const std::optional<std::string>& id) { on_task_tree_drag(list, id); };
  list->on_release = [this, list](bool inside) { on_task_tree_release(list, inside); };
}

void TaskManagerWindow::build_editor(QVBoxLayout* column) {
  auto* frame = new QGroupBox(QStringLiteral("課題ルール追加"), this);
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(10, 10, 10, 10);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(2);

  title_edit = new QLineEdit(frame);
  keyword_edit = new QLineEdit(frame);
  type_combo = new QComboBox(frame);
  // An entry's index in the combo box equals its index in TASK_TYPE_LABELS, because the entries
  // are added in that order.
  for (const auto& entry : TASK_TYPE_LABELS) type_combo->addItem(qs(entry.label));
  target_edit = new QLineEdit(frame);
  // Room to shrink below the full widths: the window's default size must fit.
  title_edit->setMinimumWidth(chars_wide(title_edit, 12));
  keyword_edit->setMinimumWidth(chars_wide(keyword_edit, 16));
  type_combo->setFixedWidth(chars_wide(type_combo, 10));
  target_edit->setFixedWidth(chars_wide(target_edit, 6));

  color_button = new QPushButton(QStringLiteral("色選択"), frame);
  // The style sheet below selects by this object name; if the two differ, the button loses its
  // colours.
  color_button->setObjectName(QStringLiteral("taskColorButton"));
  color_button->setFocusPolicy(Qt::TabFocus);
  color_button->setStyleSheet(QStringLiteral(
      "#taskColorButton { background-color: #d9d4e4; color: #201736; border: 1px solid #8f86a8;"
      " padding: 3px 8px; }"
      "#taskColorButton:hover { background-color: #ece8f3; }"));
  color_preview = new QLabel(QStringLiteral("Aa"), frame);
  color_preview->setAlignment(Qt::AlignCenter);
  color_preview->setFixedWidth(chars_wide(color_preview, 3) + 6);
  // The button and its preview share one grid cell, so the single colour caption stands above
  // both.
  auto* color_cell = new QWidget(frame);
  auto* color_row = new QHBoxLayout(color_cell);
  color_row->setContentsMargins(0, 0, 8, 0);
  color_row->setSpacing(6);
  color_row->addWidget(color_button);
  color_row->addWidget(color_preview);

  const char* captions[] = {"タイトル", "キーワード", "種別", "回数", "色"};
  // Captions fill row 0 of columns 0 to 4, and the controls below go into row 1 of the same
  // columns. A new field therefore needs its caption and its cell at the same index, and the
  // buttons in columns 5 to 8 move along.
  for (int c = 0; c < 5; ++c) {
    auto* caption = new QLabel(QString::fromUtf8(captions[c]), frame);
    grid->addWidget(caption, 0, c, Qt::AlignLeft);
  }
  grid->addWidget(padded(title_edit, 0, 8, frame), 1, 0);
  grid->addWidget(padded(keyword_edit, 0, 8, frame), 1, 1);
  grid->addWidget(padded(type_combo, 0, 8, frame), 1, 2);
  grid->addWidget(padded(target_edit, 0, 8, frame), 1, 3);
  grid->addWidget(color_cell, 1, 4);

  add_button = make_button("追加", frame);
  update_button = make_button("更新", frame);
  duplicate_button = make_button("複製", frame);
  delete_button = make_button("選択削除", frame);
  grid->addWidget(padded(add_button, 4, 0, frame), 1, 5);
  grid->addWidget(padded(update_button, 6, 0, frame), 1, 6);
  grid->addWidget(padded(duplicate_button, 6, 0, frame), 1, 7);
  grid->addWidget(padded(delete_button, 6, 0, frame), 1, 8);
  // The other columns have stretch 0, so extra width goes to the title and keyword columns, in a
  // ratio of about 4 to 7.
  grid->setColumnStretch(0, 24);
  grid->setColumnStretch(1, 42);
  column->addWidget(frame);
  column->addSpacing(6);
  status_label = new StatusLabel(this);
  bind_status_label(status_label, outcome_var);
  column->addWidget(status_label);

  connect(add_button, &QPushButton::clicked, this, [this] { add_task_rule(); });
  connect(update_button, &QPushButton::clicked, this, [this] { update_task_rule(); });
  connect(duplicate_button, &QPushButton::clicked, this, [this] { duplicate_selected_task_rule(); });
  connect(delete_button, &QPushButton::clicked, this, [this] { delete_selected_task_rule(); });
  connect(color_button, &QPushButton::clicked, this, [this] { choose_task_color(); });
}

// Takes the rows of both sections at once and splits them. If they equal the last ones shown,
// nothing is done; an empty shown_rows_ equals no vector, so resetting it makes the next call go
// through both lists again.
void TaskManagerWindow::show_rows(const std::vector<TaskProgressRow>& rows) {
  if (shown_rows_ == rows) return;
  shown_rows_ = rows;
  const auto sections = split_task_sections(rows);
  for (TaskSection s : TASK_SECTIONS) {
    TaskRuleList* list = list_of(s);
    // Rebuilding the list under a dragged row would pull it from the pointer.
    if (task_drag_id && list == tasks_tree) {
      // Only the list being dragged in is skipped; the other is still brought up to date. The flag
      // makes the release ask for a new refresh, and clearing shown_rows_ keeps that refresh from
      // being dismissed as unchanged when it brings the same rows.
      refresh_deferred_ = true;
      shown_rows_.reset();
      continue;
    }
    std::vector<TaskListRow> shown;
    shown.reserve(sections[static_cast<int>(s)].size());
    for (const TaskProgressRow& r : sections[static_cast<int>(s)]) shown.push_back(task_list_row(r));
    list->show_rows(shown);
  }
}

void TaskManagerWindow::on_task_tree_select(TaskRuleList* list) {
  tasks_tree = list;
  // What the buttons act on is what the user sees selected: choosing rows in
  // one tab lets go of those in the other.
  TaskRuleList* other = list == tree_in_progress ? tree_completed : tree_in_progress;
  // An empty selection in this list leaves the other list alone, so clearing one tab does not
  // clear both.
  if (!list->selectedItems().isEmpty() && !other->selectedItems().isEmpty()) {
    // Without the blocker, clearing the other list would emit its selection signal and enter this
    // method again, with tasks_tree then pointing at the wrong list.
    const QSignalBlocker quiet(other);
    other->clearSelection();
  }
  load_selected_task_rule();
}

void TaskManagerWindow::on_task_tree_press(TaskRuleList* list, const std::optional<std::string>& id) {
  tasks_tree = list;
  // A press on empty space gives no id, which leaves task_drag_id empty and so starts no drag. The
  // order saved next is what the release compares with.
  task_drag_id = id;
  drag_start_order_ = id ? list->display_ids() : std::vector<std::string>{};
  if (id) shown_rows_.reset();  // the drag may move rows of this list
}

void TaskManagerWindow::on_task_tree_drag(TaskRuleList* list, const std::optional<std::string>& id) {
  // The row moves while the pointer does, one call for each new row reached. Dragging A onto C in
  // A B C D gives B C A D; while the pointer then rests on A itself, or on empty space, nothing
  // happens.
  if (!task_drag_id || list != tasks_tree || !id || *id == *task_drag_id) return;
  list->move_row(*task_drag_id, *id);
}

void TaskManagerWindow::on_task_tree_release(TaskRuleList* list, bool inside) {
  // A release can come without a drag, for example after a press on empty space or the second
  // click of a double click.
  if (!task_drag_id || list != tasks_tree) {
    task_drag_id.reset();
    return;
  }
  // The drag must end before anything below refreshes the lists; while task_drag_id is set,
  // show_rows() would put this list off again.
  task_drag_id.reset();
  // Only the final order counts: a row dragged from A B C to B A C and back to A B C has not
  // moved, and nothing is reordered.
  const bool moved = list->display_ids() != drag_start_order_;
  drag_start_order_.clear();
  // Reads and clears the flag in one step, so that a later release does not refresh again for the
  // same wait.
  const bool deferred = std::exchange(refresh_deferred_, false);
  if (inside && moved) {
    reorder_task_rules_from_tree();
  } else if (moved || deferred) {
    // Dropped outside the list, or a refresh waited: the book's order stands.
    model_.refresh_views();
  }
}

}  // namespace zolva
