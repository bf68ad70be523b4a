/*
 * Shows task rules as a flat table and lets the mouse reorder them. Each item carries its rule's
 * id, and shown_ holds a copy of the row behind each item; the two must stay parallel, index for
 * index, because show_rows() compares against shown_ to decide which items to delete, move, refill
 * or create. Mouse events are turned into row ids and passed to the three hooks, whose owner
 * decides on moves and calls back into move_row(). Changes made by code block the list's signals,
 * so itemSelectionChanged reports only what the user selects.
 */
#include "tasks/gui/task_rule_list.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <array>
#include <set>
#include <unordered_set>
#include <utility>

#include "core/gui/status_label.h"

namespace zolva {

namespace {

struct Column {
  const char* heading;
  int width;
  Qt::Alignment align;
};
// The order here is the column order, and fill_item() lists its texts in the same order. The
// title's width gives way to the stretch mode set in the constructor.
constexpr std::array<Column, 5> kColumns{{
    {"課題タイトル", 220, Qt::AlignLeft | Qt::AlignVCenter},
    {"種別", 70, Qt::AlignCenter},
    {"ログキーワード", 360, Qt::AlignLeft | Qt::AlignVCenter},
    {"進捗", 90, Qt::AlignCenter},
    {"状態", 90, Qt::AlignCenter},
}};

// The id is stored under this role in column 0 only, so reads must use column 0 as well.
constexpr int kIdRole = Qt::UserRole;

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TaskRuleList::TaskRuleList(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(static_cast<int>(kColumns.size()));
  QStringList headings;
  for (const Column& c : kColumns) headings << QString::fromUtf8(c.heading);
  setHeaderLabels(headings);
  for (int i = 0; i < static_cast<int>(kColumns.size()); ++i) {
    setColumnWidth(i, kColumns[i].width);
    headerItem()->setTextAlignment(i, kColumns[i].align);
  }
  // Off, so that the last column does not compete with the title column for spare width.
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  // The title takes the width the other columns leave, so a longer title (a
  // copy's " コピー") shows whole where there is room rather than cut beside
  // empty space; the widths above are where the others start.
  header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // Together with the next two settings this makes the tree look and behave like a flat list: no
  // branch marks, no indent, nothing to unfold.
  setRootIsDecorated(false);
  setIndentation(0);
  setItemsExpandable(false);
  // All rows have the same height, so the view need not measure each one.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setTextElideMode(Qt::ElideRight);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TaskRuleList::fill_item(QTreeWidgetItem* item, const TaskListRow& row) const {
  // Pointers avoid copying the strings; they are used only while row is alive, within this call.
  const std::array<const std::string*, 5> texts{&row.title, &row.type_label, &row.keyword, &row.progress,
                                                &row.state};
  const QColor bg(qs(row.background)), fg(qs(row.foreground));
  for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
    item->setText(i, qs(*texts[i]));
    item->setTextAlignment(i, kColumns[i].align);
    item->setBackground(i, bg);
    item->setForeground(i, fg);
  }
  // Long titles and keywords are cut in the column; the tip shows them whole.
  item->setToolTip(0, plain_tooltip(qs(row.title)));
  item->setToolTip(2, plain_tooltip(qs(row.keyword)));
  item->setData(0, kIdRole, qs(row.id));
}

// Works in two passes: first it removes the rows that are gone, then it goes down the new rows and
// puts the right item at each index. Ids must be unique within rows, since items are matched by id
// alone.
void TaskRuleList::show_rows(const std::vector<TaskListRow>& rows) {
  if (rows == shown_) return;
  // Items are kept, moved and refilled rather than made again, so that a
  // refresh costs what changed and leaves the selection and scroll alone.
  const QSignalBlocker quiet(this);
  std::unordered_set<std::string> wanted;
  for (const TaskListRow& r : rows) wanted.insert(r.id);
  // Goes from the bottom up, so that a removal does not shift the indices still to be visited.
  for (int i = topLevelItemCount() - 1; i >= 0; --i) {
    if (wanted.contains(shown_[static_cast<std::size_t>(i)].id)) continue;
    // takeTopLevelItem() hands the item over to the caller, so it has to be deleted here.
    delete takeTopLevelItem(i);
    shown_.erase(shown_.begin() + i);
  }
  // After step i, items 0 to i match the new rows. With A B C shown and C A B wanted, step 0 finds
  // C at index 2 and moves it to the front; A and B are then already in place and are not moved.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int at = static_cast<int>(i);
    if (i < shown_.size() && shown_[i].id == rows[i].id) {
      if (!(shown_[i] == rows[i])) fill_item(topLevelItem(at), rows[i]);
      shown_[i] = rows[i];
      continue;
    }
    std::size_t from = i + 1;
    while (from < shown_.size() && shown_[from].id != rows[i].id) ++from;
    if (from < shown_.size()) {
      QTreeWidgetItem* item = topLevelItem(static_cast<int>(from));
      // An item loses its selection when it leaves the tree, so the state is saved before and set
      // again after the insertion.
      const bool selected = item->isSelected();
      takeTopLevelItem(static_cast<int>(from));
      insertTopLevelItem(at, item);
      item->setSelected(selected);
      if (!(shown_[from] == rows[i])) fill_item(item, rows[i]);
      // from is greater than i, so this erase leaves index i valid for the insertion below.
      shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(from));
    } else {
      auto* item = new QTreeWidgetItem;
      fill_item(item, rows[i]);
      insertTopLevelItem(at, item);
    }
    shown_.insert(shown_.begin() + static_cast<std::ptrdiff_t>(i), rows[i]);
  }
}

std::vector<std::string> TaskRuleList::display_ids() const {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(topLevelItemCount()));
  for (int i = 0; i < topLevelItemCount(); ++i)
    out.push_back(topLevelItem(i)->data(0, kIdRole).toString().toStdString());
  return out;
}

// Walks the items from top to bottom because selectedItems() does not promise display order.
std::vector<std::string> TaskRuleList::selected_ids() const {
  std::vector<std::string> out;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = topLevelItem(i);
    if (item->isSelected()) out.push_back(item->data(0, kIdRole).toString().toStdString());
  }
  return out;
}

// Ids that are not in the list are ignored. If none is found, the old selection is still cleared,
// but focus and scroll position stay as they were.
void TaskRuleList::select_ids(const std::vector<std::string>& ids) {
  const std::set<std::string> wanted(ids.begin(), ids.end());
  const QSignalBlocker quiet(this);
  clearSelection();
  QTreeWidgetItem* first = nullptr;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i);
    if (!wanted.contains(item->data(0, kIdRole).toString().toStdString())) continue;
    item->setSelected(true);
    if (!first) first = item;
  }
  if (!first) return;
  // NoUpdate moves the current row without touching the selection; a plain setCurrentItem() would
  // reduce several selected rows to one.
  selectionModel()->setCurrentIndex(indexFromItem(first), QItemSelectionModel::NoUpdate);
  setFocus(Qt::OtherFocusReason);
  scrollToItem(first);
}

bool TaskRuleList::move_row(const std::string& id, const std::string& onto) {
  int from = -1, to = -1;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    const std::string here = topLevelItem(i)->data(0, kIdRole).toString().toStdString();
    if (here == id) from = i;
    if (here == onto) to = i;
  }
  // Nothing is changed if either id is missing or both name the same row.
  if (from < 0 || to < 0 || from == to) return false;
  const QSignalBlocker quiet(this);
  QTreeWidgetItem* item = takeTopLevelItem(from);
  // The index needs no correction after the removal. In A B C D, moving A onto C takes out index 0
  // and inserts at 2, giving B C A D; moving D onto B inserts at 1, giving A D B C.
  insertTopLevelItem(to, item);
  // A copy, since the erase destroys the original; shown_ then repeats the move made on the items.
  const TaskListRow moved = shown_[static_cast<std::size_t>(from)];
  shown_.erase(shown_.begin() + from);
  shown_.insert(shown_.begin() + to, moved);
  // After a move only the dragged row is selected, even if several were before.
  clearSelection();
  item->setSelected(true);
  selectionModel()->setCurrentIndex(indexFromItem(item), QItemSelectionModel::NoUpdate);
  return true;
}

std::optional<std::string> TaskRuleList::id_at(const QPoint& pos) const {
  const QTreeWidgetItem* item = itemAt(pos);
  if (!item) return std::nullopt;
  return item->data(0, kIdRole).toString().toStdString();
}

void TaskRuleList::mousePressEvent(QMouseEvent* e) {
  // The base class runs first, so the selection and its signal are settled before on_press is
  // called.
  QTreeWidget::mousePressEvent(e);
  if (e->button() != Qt::LeftButton) return;
  const auto id = id_at(e->position().toPoint());
  dragging_ = id.has_value();
  // Also called with no id for a press on empty space, which lets the owner drop an earlier drag.
  if (on_press) on_press(id);
}

void TaskRuleList::mouseMoveEvent(QMouseEvent* e) {
  if (dragging_ && (e->buttons() & Qt::LeftButton)) {
    if (on_drag) on_drag(id_at(e->position().toPoint()));
    // The base class never sees moves made during a drag.
    return;
  }
  QTreeWidget::mouseMoveEvent(e);
}

void TaskRuleList::mouseReleaseEvent(QMouseEvent* e) {
  QTreeWidget::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  // Cleared before the hook runs, because the hook may rebuild the list.
  dragging_ = false;
  // Event positions are relative to the viewport, so a release over the header or the scroll bar
  // counts as outside.
  if (on_release) on_release(viewport()->rect().contains(e->position().toPoint()));
}

}  // namespace zolva
