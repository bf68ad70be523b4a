// The history window over a real store: filters, totals, charts, deletion.
#include "meter/gui/history_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "meter/session_test_records.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

using test::local_time;

// Each test runs against a real store in a temporary folder, seeded with three sessions. open()
// builds the window over it with callbacks that record into the fixture, and the tests then drive
// the widgets and read back the list, the charts and the recorded texts. Sessions go in through
// add(); those added after open() appear once refresh() runs.
class HistoryWindowTest : public ::testing::Test {
 protected:
  // The members are initialized before this body runs, so the store is already open here.
  HistoryWindowTest() {
    add("Alice", local_time(2026, 12, 16, 20), 3600, 1000, {{0, 10, 1}, {2, 30, 1}});  // today (Wednesday)
    add("Bob", local_time(2026, 12, 15, 20), 1800, 500, {});                           // this week
    add("Alice", local_time(2026, 12, 1, 20), 7200, 200, {});                          // earlier
  }
  // The end equals the start, so the length of a session comes from `sec` alone. Returns what the
  // store's save gives.
  std::int64_t add(const char* who, LocalDateTime start, std::int64_t sec, std::uint64_t exp,
                   std::vector<MinuteGain> minutes) {
    SessionRecord r;
    r.started = r.ended = start;
    r.character = who;
    r.running_sec = sec;
    r.totals[SessionTotal::exp_total] = exp;
    r.minutes = std::move(minutes);
    return store.save(r);
  }
  HistoryWindow& open() {
    // The window's clock stands at 22:00 on 16 December 2026, so the period filters give the same
    // result on whatever day the test runs.
    window = std::make_unique<HistoryWindow>(
        HistoryWindowModel{store, [] { return local_time(2026, 12, 16, 22); },
                           [this](const std::string& question, QWidget*) {
                             // The question is recorded first, then the hook runs, and the answer
                             // is read last, so a hook sees the window as it is while the question
                             // is open.
                             asked.push_back(question);
                             if (while_asked) while_asked();
                             return answer;
                           },
                           [this](const std::string& s) { statuses.push_back(s); }, ChartColors{}});
    return *window;
  }
  // Texts of one column in the order the rows are shown, so comparing the result checks both
  // filter and sorting.
  std::vector<std::string> column(int c) const {
    std::vector<std::string> out;
    for (int i = 0; i < window->list->topLevelItemCount(); ++i)
      out.push_back(window->list->topLevelItem(i)->text(c).toStdString());
    return out;
  }

  test::TempDir dir;
  // Opened inside `dir`, which therefore has to be declared before it.
  SessionStore store{dir.path() / "h.sqlite3"};
  std::unique_ptr<HistoryWindow> window;
  std::vector<std::string> asked, statuses;
  // Declines unless a test sets it.
  bool answer = false;
  std::function<void()> while_asked;  // what happens while the question is open
};

TEST_F(HistoryWindowTest, ShowsThisWeekNewestFirstWithTotalsAndTheChart) {
  HistoryWindow& w = open();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("計測履歴"));
  EXPECT_EQ(w.period_box->currentText(), QStringLiteral("今週"));
  EXPECT_EQ(column(0), (std::vector<std::string>{"2026-12-16 20:00", "2026-12-15 20:00"}));
  // Rates, not gains: 1,000 in 3,600 s and 500 in 1,800 s both come to 1,000 an hour.
  EXPECT_EQ(column(4), (std::vector<std::string>{"1,000", "1,000"}));
  EXPECT_EQ(w.list->headerItem()->text(4), QStringLiteral("経験値/時"));
  // 3,600 s + 1,800 s is 01:30:00, and 1,500 over 1.5 hours is 1,000 an hour. The session of 1
  // December is left out.
  EXPECT_EQ(w.totals_label->text().toStdString(),
            "合計 2件  計測時間 01:30:00  経験値 1,500 (1,000/時)  ELSO 0 (0/時)  討伐数 0");
  // Both bars are equally high, so the order shows in the tips below.
  EXPECT_EQ(w.period_chart->values(), (std::vector<double>{1000, 1000}));  // oldest first
  // Each bar names its session on hover; the line is the totals' rate.
  EXPECT_EQ(w.period_chart->bar_tips(), (std::vector<QString>{QStringLiteral("2026-12-15 20:00  1,000/時"),
                                                              QStringLiteral("2026-12-16 20:00  1,000/時")}));
  EXPECT_EQ(w.period_chart->average(), 1000.0);
  EXPECT_FALSE(w.period_chart->shows_empty_text());
  // No row is selected yet, so there are no minutes to draw and nothing to delete.
  EXPECT_TRUE(w.session_chart->values().empty());
  EXPECT_FALSE(w.delete_button->isEnabled());
}

TEST_F(HistoryWindowTest, FiltersByCharacterAndPeriod) {
  HistoryWindow& w = open();
  ASSERT_EQ(w.character_box->count(), 3);  // every character, Alice, Bob
  EXPECT_EQ(w.character_box->itemText(0), QStringLiteral("全キャラクター"));
  // The box lists the periods in the order of the enum, so a value serves as its index.
  w.period_box->setCurrentIndex(static_cast<int>(HistoryPeriod::all));
  EXPECT_EQ(column(1), (std::vector<std::string>{"Alice", "Bob", "Alice"}));
  w.character_box->setCurrentIndex(w.character_box->findText("Alice"));
  EXPECT_EQ(column(0), (std::vector<std::string>{"2026-12-16 20:00", "2026-12-01 20:00"}));
  w.period_box->setCurrentIndex(static_cast<int>(HistoryPeriod::today));
  EXPECT_EQ(column(0), (std::vector<std::string>{"2026-12-16 20:00"}));
  // Bob's only session was yesterday, so under "today" nothing is left: no bars, and no average
  // rather than zero.
  w.character_box->setCurrentIndex(w.character_box->findText("Bob"));
  EXPECT_TRUE(w.period_chart->values().empty());
  EXPECT_TRUE(w.period_chart->shows_empty_text());
  EXPECT_EQ(w.period_chart->average(), std::nullopt);
  w.character_box->setCurrentIndex(w.character_box->findText("Alice"));
  // A session kept meanwhile shows on refresh, under the same filters.
  add("Alice", local_time(2026, 12, 16, 21), 60, 1, {});
  // Carol is filtered out of the list, yet her name joins the box: the entry for everyone plus
  // three names.
  add("Carol", local_time(2026, 12, 16, 21), 60, 1, {});
  w.refresh();
  EXPECT_EQ(w.character_box->currentText(), QStringLiteral("Alice"));
  EXPECT_EQ(column(0), (std::vector<std::string>{"2026-12-16 21:00", "2026-12-16 20:00"}));
  EXPECT_EQ(w.character_box->count(), 4);
}

TEST_F(HistoryWindowTest, SelectingASessionShowsItsMinutesAndMarksItsBar) {
  HistoryWindow& w = open();
  w.list->setCurrentItem(w.list->topLevelItem(0));
  // One value for each of the 60 minutes, as an hourly rate: 10 in minute 0 gives 600, 30 in
  // minute 2 gives 1,800, and minutes without a record count as 0.
  EXPECT_EQ(w.session_chart->values(),
            (std::vector<double>{600, 0, 1800, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0,   0, 0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0,   0, 0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(w.session_chart->marks(), minutes_from_start_marks(60));
  EXPECT_TRUE(w.delete_button->isEnabled());
}

// The window is refreshed every minute while a session runs: the player's
// place in a long list and the chosen session stay.
TEST_F(HistoryWindowTest, ARefreshKeepsThePlaceInTheListAndTheChosenSession) {
  // One session a minute from 00:00 to 00:59, all within this week, to make the list longer than
  // the window.
  for (int i = 0; i < 60; ++i) add("Alice", local_time(2026, 12, 16, 0, i), 60, 10, {});
  HistoryWindow& w = open();
  w.resize(700, 300);
  w.show();
  QScrollBar* bar = w.list->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 10);
  QTreeWidgetItem* chosen = w.list->topLevelItem(40);
  w.list->setCurrentItem(chosen);
  // Taken before the refresh, since the item itself may not outlive it.
  const std::int64_t id = chosen->data(0, Qt::UserRole).toLongLong();
  // Scrolled after the selection, because making an item current can itself scroll the list.
  bar->setValue(bar->maximum() / 2);
  const int place = bar->value();

  // Being the newest, it goes in at the top and moves the chosen session down a row, so keeping
  // the row number would select another one.
  add("Alice", local_time(2026, 12, 16, 21), 60, 10, {});  // the running session's first keep
  w.refresh();
  EXPECT_EQ(bar->value(), place);
  ASSERT_TRUE(w.list->currentItem());
  EXPECT_EQ(w.list->currentItem()->data(0, Qt::UserRole).toLongLong(), id);
}

TEST_F(HistoryWindowTest, DeletesOnlyAfterTheConfirmation) {
  HistoryWindow& w = open();
  w.list->setCurrentItem(w.list->topLevelItem(1));
  w.delete_button->click();
  // Declined: the question was put, but the store keeps all three and no status is given.
  ASSERT_EQ(asked, (std::vector<std::string>{"2026-12-15 20:00 Bob の計測を削除しますか？"}));
  EXPECT_EQ(store.sessions().size(), 3u);
  EXPECT_TRUE(statuses.empty());
  answer = true;
  w.delete_button->click();
  EXPECT_EQ(store.sessions().size(), 2u);
  // Alice's session of 1 December is still stored but lies outside this week.
  EXPECT_EQ(column(1), (std::vector<std::string>{"Alice"}));
  EXPECT_EQ(statuses, (std::vector<std::string>{"計測履歴から削除しました"}));
}

// The question runs an event loop: a meter reset by its hotkey keeps a
// session and reads the list again meanwhile. The answer must still delete
// the session it asked about (the list it was read from is gone by then).
TEST_F(HistoryWindowTest, DeletesTheSessionAskedAboutWhenTheListChangedMeanwhile) {
  HistoryWindow& w = open();
  w.list->setCurrentItem(w.list->topLevelItem(0));
  answer = true;
  while_asked = [&] {
    // Carol's session is newer and takes row 0, where Alice's was, so a deletion by row would hit
    // the wrong one.
    add("Carol", local_time(2026, 12, 16, 21), 600, 50, {});
    w.refresh();
  };
  w.delete_button->click();
  ASSERT_EQ(asked, (std::vector<std::string>{"2026-12-16 20:00 Alice の計測を削除しますか？"}));
  std::vector<std::string> left;
  // The running time tells Alice's two sessions apart: the one of 3,600 s must be gone, the one of
  // 7,200 s must stay.
  for (const SessionRecord& r : store.sessions())
    left.push_back(r.character + " " + std::to_string(r.running_sec));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Alice 7200", "Bob 1800", "Carol 600"}));
  EXPECT_EQ(column(1), (std::vector<std::string>{"Carol", "Bob"}));
}

TEST_F(HistoryWindowTest, ShowsMarkupInANameAsPlainText) {
  add("<b>x</b>", local_time(2026, 12, 16, 21), 60, 1, {});
  open();
  // The newest session comes first; its name must keep its tags, neither stripped nor escaped.
  EXPECT_EQ(column(1).front(), "<b>x</b>");
}

}  // namespace
}  // namespace zolva
