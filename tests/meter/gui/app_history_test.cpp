// The session history through the application: every way a session ends
// keeps it in the store, an open history window shows it, the next start
// finds it, and a damaged database is reported in the status line.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <string>

#include "app/gui/app_fixture.h"
#include "meter/fake_clock.h"
#include "meter/gui/history_window.h"
#include "meter/gui/meter_window.h"
#include "meter/history_view.h"
#include "meter/meter_figures.h"
#include "support/app_probe.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kToday = "ZolvaChatLog_2026_03_01.html";

std::string exp_line(int sec, int amount) {
  return log_line(sec, "#ffffff", "経験値が " + std::to_string(amount) + " 上がりました");
}

class AppHistoryTest : public AppFixture {
 protected:
  App& start(Json cfg = Json::object()) {
    App& a = AppFixture::start(std::move(cfg));
    a.monotonic_clock = clock.fn();
    return a;
  }
  HistoryWindow* history_window() {
    return dynamic_cast<HistoryWindow*>(app->meter_panel.history_win.data());
  }
  // 55 s of a running meter that gained 5,000 and then 7,000.
  void run_a_session() {
    write_log(kToday, "");
    probe(*app)._tick();
    app->_toggle_meter();
    append_log(kToday, exp_line(1, 5000));
    clock.advance(30);
    probe(*app)._tick();
    append_log(kToday, exp_line(100, 7000));
    clock.advance(25);  // under a minute: no tick has kept it yet
    now.minute = 1;
    probe(*app)._tick();
  }
  FakeClock clock;
};

// What the toolkit hands its native filters when the desktop says so.
void session_end(SessionEnd end) {
  qintptr result = 0;
  QAbstractEventDispatcher::instance()->filterNativeEvent(FAKE_SESSION_END_EVENT, &end, &result);
}

struct Ending {
  const char* name;
  std::function<void(App&, const fs::path& elsewhere)> end;
  bool closes;
};

// Stop, reset (button or hotkey) and a change of log folder keep the session
// the meter still holds; so does closing the viewer while it runs. A keep
// placed after the reset would find nothing to keep.
TEST_F(AppHistoryTest, EveryEndOfASessionKeepsItAndTheOpenWindowShowsIt) {
  const Ending endings[] = {
      {"stop", [](App& a, const fs::path&) { a._toggle_meter(); }, false},
      {"reset", [](App& a, const fs::path&) { a._reset_meter(); }, false},
      {"log folder", [](App& a, const fs::path& other) { probe(a)._set_log_dir(other, false); }, false},
      {"close", [](App& a, const fs::path&) { a._on_close(); }, true},
      // The desktop session ends (Windows: WM_ENDSESSION): closed as by the close button.
      {"session end", [](App&, const fs::path&) { session_end(SessionEnd::ending); }, true},
      // About to end (WM_QUERYENDSESSION): kept at once, still running.
      {"session end asked", [](App&, const fs::path&) { session_end(SessionEnd::asked); }, false},
  };
  const fs::path other = prog_.path() / "other_logs";
  fs::create_directories(other);
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    fs::remove(prog_.path() / kSessionHistoryFileName);
    now = {2026, 3, 1, 12, 0, 0, 6};
    App& a = start();
    run_a_session();
    probe(a)._open_window(HISTORY_WINDOW_TITLE);
    ASSERT_TRUE(history_window());
    EXPECT_TRUE(history_window()->shown().empty());

    e.end(a, other);
    EXPECT_EQ(a._is_app_closing, e.closes);
    const auto kept = a.meter_panel.history.store().sessions();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].totals[SessionTotal::exp_total].to_string(), "12000");
    EXPECT_EQ(kept[0].running_sec, 55);
    EXPECT_EQ(kept[0].character, "(unknown)");
    if (!e.closes) {
      ASSERT_TRUE(history_window());
      EXPECT_EQ(history_window()->list->topLevelItemCount(), 1);
    }
    app.reset();
    delete root.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The next start finds it.
    start();
    probe(*app)._open_window(HISTORY_WINDOW_TITLE);
    ASSERT_TRUE(history_window());
    EXPECT_EQ(history_window()->shown().size(), 1u);
    app.reset();
    delete root.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A running session is kept once a minute; the open window shows it then,
// and again with each later minute, without being reopened.
TEST_F(AppHistoryTest, TheOpenWindowFollowsTheMinutesKeptWhileTheMeterRuns) {
  App& a = start();
  probe(a)._open_window(HISTORY_WINDOW_TITLE);
  ASSERT_TRUE(history_window());
  run_a_session();
  EXPECT_EQ(history_window()->list->topLevelItemCount(), 0);
  const auto total_shown = [&] {
    const auto shown = history_window()->shown();
    return shown.empty() ? std::string() : shown[0].totals[SessionTotal::exp_total].to_string();
  };

  clock.advance(10);  // past the first minute of running time
  now.minute = 2;
  probe(a)._tick();
  EXPECT_EQ(history_window()->list->topLevelItemCount(), 1);
  EXPECT_EQ(total_shown(), "12000");

  append_log(kToday, exp_line(200, 1000));
  clock.advance(60);
  now.minute = 3;
  probe(a)._tick();
  EXPECT_EQ(history_window()->list->topLevelItemCount(), 1);
  EXPECT_EQ(total_shown(), "13000");
}

TEST_F(AppHistoryTest, AResetStartsTheNextSessionAndACloseAfterAStopKeepsNothingMore) {
  App& a = start();
  run_a_session();
  a._reset_meter();
  EXPECT_EQ(a.status_var.get(), std::string(METER_RESET_STATUS));
  a._toggle_meter();
  a._toggle_meter();
  ASSERT_EQ(a.meter_panel.history.store().sessions().size(), 1u);  // short and empty: not kept

  a._toggle_meter();
  append_log(kToday, exp_line(200, 3000));
  clock.advance(70);
  probe(a)._tick();
  a._toggle_meter();
  a._on_close();
  const auto kept = a.meter_panel.history.store().sessions();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].totals[SessionTotal::exp_total].to_string(), "3000");  // newest first
  EXPECT_EQ(kept[1].totals[SessionTotal::exp_total].to_string(), "12000");
}

TEST_F(AppHistoryTest, ADamagedDatabaseIsSetAsideAndSaidInTheStatusLine) {
  prog_.write(kSessionHistoryFileName, std::string(4096, 'x'));
  App& a = start();
  EXPECT_FALSE(a.meter_panel.history.notice().empty());
  EXPECT_EQ(a.status_var.get(), a.meter_panel.history.notice());
  EXPECT_TRUE(fs::exists(prog_.path() / (std::string(kSessionHistoryFileName) + ".broken")));
  run_a_session();
  a._toggle_meter();
  EXPECT_EQ(a.meter_panel.history.store().sessions().size(), 1u);  // the new one takes sessions
}

TEST_F(AppHistoryTest, TheMeterWindowsButtonOpensTheHistoryWindow) {
  App& a = start();
  probe(a)._open_meter_window();
  auto* meter = dynamic_cast<MeterWindow*>(a.meter_panel.meter_win.data());
  ASSERT_TRUE(meter && meter->history_button);
  EXPECT_EQ(meter->history_button->text().toStdString(), HISTORY_WINDOW_TITLE);
  meter->history_button->click();
  ASSERT_TRUE(history_window());
  EXPECT_TRUE(history_window()->isVisible());
  EXPECT_EQ(stored()["show_history_window"], true);
}

// The chart follows the running session tick by tick, and its values wait
// for it while it is switched off.
TEST_F(AppHistoryTest, TheMeterWindowsChartFollowsTheTickAndItsSwitch) {
  App& a = start();
  probe(a)._open_meter_window();
  auto meter = [&] { return dynamic_cast<MeterWindow*>(a.meter_panel.meter_win.data()); };
  ASSERT_TRUE(meter()->chart);
  EXPECT_EQ(meter()->chart->objectName().toStdString(), "recent_chart");
  run_a_session();
  const std::vector<double> shown = meter()->chart->values();
  EXPECT_EQ(shown, a.meter_panel.history.recent_chart(a.meter_panel.meter).values);
  ASSERT_FALSE(shown.empty());
  EXPECT_GT(*std::max_element(shown.begin(), shown.end()), 0.0);

  a.settings.meter_visibility["recent_chart"] = false;
  a._build_meter_window_contents(a.meter_panel.meter_win);
  EXPECT_FALSE(meter()->chart);
  a.settings.meter_visibility["recent_chart"] = true;
  a._build_meter_window_contents(a.meter_panel.meter_win);
  ASSERT_TRUE(meter()->chart);
  EXPECT_EQ(meter()->chart->values(), shown);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace zolva::test
