#pragma once
// The history window ("計測履歴"): the kept sessions newest first, filtered
// by character and period, their totals, a chart of experience per hour per
// session and, for the chosen session, its minutes. Deleting (after a
// confirmation) is the only change it makes. What it shows comes from
// meter/history_view; the window only lays it out and forwards actions.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "meter/gui/session_chart.h"
#include "meter/history_view.h"
#include "meter/session_store.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace zolva {

struct HistoryWindowModel {
  SessionStore& store;
  LocalClock now = local_now;
  // Asked before a session is deleted; true goes on. Unset: a dialog.
  std::function<bool(const std::string& question, QWidget* owner)> confirm_delete;
  // The outcome of a deletion, or why the history could not be read.
  std::function<void(const std::string&)> status;
  ChartColors colors;
};

inline constexpr const char* HISTORY_DELETE_BUTTON = "削除";
inline constexpr const char* HISTORY_DELETED_STATUS = "計測履歴から削除しました";
inline constexpr const char* HISTORY_READ_FAILED_STATUS = "計測履歴を読めませんでした";
inline constexpr const char* SESSION_DELETE_FAILED_STATUS = "計測履歴から削除できませんでした";

// "{date} {character} の計測を削除しますか？"
std::string history_delete_question(const HistoryRow& row);

class HistoryWindow : public QWidget {
 public:
  explicit HistoryWindow(HistoryWindowModel model);

  // Reads the store again (after a session was kept), keeping the filters
  // and, while it is still shown, the chosen session.
  void refresh();

  const std::vector<SessionRecord>& shown() const { return shown_; }

  QComboBox* character_box = nullptr;
  QComboBox* period_box = nullptr;
  QTreeWidget* list = nullptr;
  QLabel* totals_label = nullptr;
  SessionChart* period_chart = nullptr;
  SessionChart* session_chart = nullptr;
  QPushButton* delete_button = nullptr;

 private:
  void fill_characters();
  void show_selected();
  void delete_selected();
  void say(const std::string& text);

  HistoryWindowModel model_;
  std::vector<SessionRecord> shown_;
};

}  // namespace zolva
