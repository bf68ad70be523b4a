/*
 * Shows recorded sessions in a list with totals and two charts, filtered by character and period,
 * and lets the player delete one. A change of filter leads to refresh(), which reads the store
 * into shown_ and rebuilds the list, totals and period chart from it, then calls show_selected()
 * for the chart of the selected session's minutes. List row i stands for shown_[i], and the
 * selection handlers index shown_ by row, so the two must change together. Store failures while
 * reading or deleting are logged and passed to the status callback.
 */
#include "meter/gui/history_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "core/failure_log.h"
#include "core/gui/prompts.h"

namespace zolva {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Column 0 of a list item holds its session id under this role, so refresh() can find the same
// session again after the items are rebuilt.
constexpr int kIdRole = Qt::UserRole;

}  // namespace

std::string history_delete_question(const HistoryRow& row) {
  return row.date + " " + row.character + " の計測を削除しますか？";
}

HistoryWindow::HistoryWindow(HistoryWindowModel model) : QWidget(nullptr), model_(std::move(model)) {
  setWindowTitle(QString::fromUtf8(HISTORY_WINDOW_TITLE));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(10, 10, 10, 10);
  outer->setSpacing(8);

  auto* filters = new QHBoxLayout;
  auto* char_caption = new QLabel(QStringLiteral("キャラクター"), this);
  character_box = new QComboBox(this);
  character_box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto* period_caption = new QLabel(QStringLiteral("期間"), this);
  period_box = new QComboBox(this);
  for (const char* label : HISTORY_PERIOD_LABELS) period_box->addItem(QString::fromUtf8(label));
  // The box index is cast to and from HistoryPeriod, so HISTORY_PERIOD_LABELS must keep the order
  // of the enum's values.
  period_box->setCurrentIndex(static_cast<int>(HistoryPeriod::this_week));
  delete_button = new QPushButton(QString::fromUtf8(HISTORY_DELETE_BUTTON), this);
  delete_button->setEnabled(false);
  filters->addWidget(char_caption);
  filters->addWidget(character_box);
  filters->addSpacing(12);
  filters->addWidget(period_caption);
  filters->addWidget(period_box);
  filters->addStretch(1);
  filters->addWidget(delete_button);
  outer->addLayout(filters);

  list = new QTreeWidget(this);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  QStringList headers;
  for (const char* h : HISTORY_COLUMNS) headers << QString::fromUtf8(h);
  list->setHeaderLabels(headers);
  list->header()->setStretchLastSection(false);
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  outer->addWidget(list, 1);

  totals_label = new QLabel(this);
  totals_label->setTextFormat(Qt::PlainText);
  totals_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  outer->addWidget(totals_label);

  period_chart = new SessionChart(model_.colors, this);
  period_chart->set_caption(QString::fromUtf8(PERIOD_CHART_CAPTION));
  period_chart->set_empty_text(QString::fromUtf8(CHART_EMPTY_TEXT));
  session_chart = new SessionChart(model_.colors, this);
  session_chart->set_caption(QString::fromUtf8(SESSION_CHART_CAPTION));
  auto* charts = new QHBoxLayout;
  charts->addWidget(period_chart, 1);
  charts->addWidget(session_chart, 1);
  outer->addLayout(charts);

  // Connected after the boxes are filled: adding the first item already changes the index, which
  // would run refresh() before the list and charts exist.
  connect(character_box, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
  connect(period_box, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
  connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { show_selected(); });
  connect(delete_button, &QPushButton::clicked, this, [this] { delete_selected(); });
  resize(820, 520);
  refresh();
}

void HistoryWindow::say(const std::string& text) {
  if (model_.status) model_.status(text);
}

// Rebuilds the character box and keeps the choice by name, since positions shift as characters
// come and go. The names are fetched before the box is cleared, so a throwing store leaves it as
// it was. Signals are blocked because clearing and refilling would otherwise call refresh() again
// from within itself.
void HistoryWindow::fill_characters() {
  const QString current = character_box->currentIndex() > 0 ? character_box->currentText() : QString();
  std::vector<std::string> names = model_.store.characters();
  const QSignalBlocker block(character_box);
  character_box->clear();
  character_box->addItem(QString::fromUtf8(HISTORY_ALL_CHARACTERS));
  for (const std::string& n : names) character_box->addItem(q(n), q(n));
  // Index 0 is the entry for all characters and carries no data. A chosen name that is gone gives
  // -1, which falls back to 0.
  const int at = current.isEmpty() ? -1 : character_box->findData(current);
  character_box->setCurrentIndex(at > 0 ? at : 0);
}

void HistoryWindow::refresh() {
  std::int64_t chosen = 0;
  if (const QTreeWidgetItem* item = list->currentItem(); item && item->isSelected())
    chosen = item->data(0, kIdRole).toLongLong();
  // Emptied before the read, so a failure ends in an empty list and no average line, not in rows
  // of the previous filter.
  shown_.clear();
  try {
    // Runs before the box is read: it may put the choice back to all characters, and the query
    // must match what the box then shows.
    fill_characters();
    const std::string character = character_box->currentIndex() > 0
                                      ? character_box->currentData().toString().toStdString()
                                      : std::string();
    const auto period = static_cast<HistoryPeriod>(std::max(0, period_box->currentIndex()));
    shown_ = model_.store.sessions(history_query(character, period, model_.now()));
  } catch (const std::exception& e) {
    report_failure("read session history", e.what());
    say(std::string(HISTORY_READ_FAILED_STATUS) + ": " + e.what());
  }
  // Clearing and reselecting would signal a selection change while the old or half-built rows no
  // longer match shown_. The block lasts to the end of the method, hence the direct call of
  // show_selected() there.
  const QSignalBlocker block(list);
  // A refresh comes each minute while a session runs: the player's place in
  // a long list stays.
  const int scrolled = list->verticalScrollBar()->value();
  list->clear();
  QTreeWidgetItem* reselect = nullptr;
  for (const SessionRecord& r : shown_) {
    const HistoryRow row = history_row(r);
    // Items are appended in the order of shown_. Sorting the widget itself would break the
    // row-to-record lookup.
    auto* item = new QTreeWidgetItem(
        list, QStringList{q(row.date), q(row.character), q(row.running), q(row.exp), q(row.exp_per_hour),
                          q(row.elso), q(row.elso_per_hour), q(row.kills)});
    item->setData(0, kIdRole, QVariant::fromValue<qlonglong>(r.id));
    for (int c = 2; c < list->columnCount(); ++c)
      item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    if (r.id == chosen) reselect = item;
  }
  if (reselect) {
    list->setCurrentItem(reselect);
    reselect->setSelected(true);
  }
  // Comes after the reselection, because making an item current can scroll the list to it.
  list->verticalScrollBar()->setValue(scrolled);
  totals_label->setText(q(history_totals_text(history_totals(shown_))));
  period_chart->set_series(sessions_exp_per_hour(shown_));
  // The chart runs oldest first, the list newest first.
  std::vector<QString> tips;
  tips.reserve(shown_.size());
  // Walked backwards so tips line up with bars: of three sessions, shown_[2] gives the first tip.
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) tips.push_back(q(session_bar_tip(*it)));
  period_chart->set_bar_tips(std::move(tips));
  period_chart->set_average(shown_.empty() ? std::nullopt
                                           : std::optional<double>(sessions_average_exp_per_hour(shown_)));
  show_selected();
}

void HistoryWindow::show_selected() {
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  delete_button->setEnabled(!selected.isEmpty());
  if (selected.isEmpty()) {
    session_chart->set_values({});
    session_chart->set_marks({});
    period_chart->set_highlight(-1);
    return;
  }
  // The row counts from the newest, the bars from the oldest: with five sessions, row 0 highlights
  // bar 4 and row 4 bar 0.
  const int row = list->indexOfTopLevelItem(selected.front());
  const SessionRecord& r = shown_.at(static_cast<std::size_t>(row));
  // The period chart runs oldest first, the list newest first.
  period_chart->set_highlight(static_cast<int>(shown_.size()) - 1 - row);
  try {
    session_chart->set_series(session_minutes_exp_per_hour(model_.store.minutes(r.id), r.running_sec));
    // The marks depend on how many values the chart now holds, so the series has to be set first.
    session_chart->set_marks(minutes_from_start_marks(session_chart->values().size()));
  } catch (const std::exception& e) {
    report_failure("read session history", e.what());
    // Without this the previous session's bars would stay under the new selection. The highlight
    // and the delete button remain as set above.
    session_chart->set_values({});
    session_chart->set_marks({});
    say(std::string(HISTORY_READ_FAILED_STATUS) + ": " + e.what());
  }
}

void HistoryWindow::delete_selected() {
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  if (selected.isEmpty()) return;
  const int row = list->indexOfTopLevelItem(selected.front());
  // The question runs an event loop, in which a kept session reads the list
  // again: only the id is carried across it.
  const SessionRecord& r = shown_.at(static_cast<std::size_t>(row));
  // Copied because r refers into shown_, which a refresh() during the question clears.
  const std::int64_t id = r.id;
  const std::string question = history_delete_question(history_row(r));
  const bool go = model_.confirm_delete ? model_.confirm_delete(question, this)
                                        : ask_delete_confirmation(HISTORY_WINDOW_TITLE, question, this);
  if (!go) return;
  try {
    model_.store.remove(id);
    say(HISTORY_DELETED_STATUS);
  } catch (const std::exception& e) {
    report_failure("delete session", e.what());
    say(std::string(SESSION_DELETE_FAILED_STATUS) + ": " + e.what());
  }
  // Also runs after a failed removal, so the list again shows what the store holds. A removed id
  // is not found for reselection, which empties the session chart and disables the button.
  refresh();
}

}  // namespace zolva
