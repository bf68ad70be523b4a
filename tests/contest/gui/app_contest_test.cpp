// The contest monitor inside the application object: fed by the tick with the
// local time, shown in the contest label and the window's displays, and
// driven by the window's actions.
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "app/gui/app_fixture.h"
#include "contest/abandon_patterns_file.h"
#include "contest/gui/abandon_window.h"
#include "support/app_probe.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;

// Carries the date on which the fixture's clock starts.
constexpr const char* kDay = "ZolvaChatLog_2026_03_01.html";
// MAP01 gives its patterns as a list and MAP02 as a bare string, so both accepted forms are loaded
// and matched below.
constexpr const char* kPatterns = R"({"map_logs": {"MAP01": ["黒竜の塔"], "MAP02": "氷の回廊"}})";

// The clock starts inside the contest hour, so a test that leaves now alone gets its lines
// counted. Changing now after start() moves the time that the running app sees.
class AppContestTest : public AppFixture {
 protected:
  // The last field is the weekday counted from Monday as 0 and has to be changed together with the
  // date: 6 here, 5 for the Saturday step, 0 for Monday 2 March.
  AppContestTest() { now = {2026, 3, 1, 22, 10, 0, 6}; }  // a Sunday, in the contest hour
  fs::path write(const std::string& relative, const std::string& bytes) {
    return prog_.write(relative, bytes);
  }
  std::string line(int sec, const std::string& message) { return log_line(sec, "#ffffff", message); }
};

TEST_F(AppContestTest, ConstructionWritesTheTemplateWhenThePatternFileIsMissing) {
  ASSERT_FALSE(fs::exists(get_abandon_patterns_path()));
  App& a = start();
  EXPECT_EQ(read_file_bytes(get_abandon_patterns_path()), abandon_patterns_template_text());
  ASSERT_TRUE(a.abandon_panel.abandon_monitor);
  // The template is also loaded, not only written: its three maps are in the monitor at once.
  EXPECT_EQ(a.abandon_panel.abandon_monitor->map_logs().size(), 3u);
  EXPECT_EQ(a.pattern_var.get(), "争奪戦検知: 0件");
}

TEST_F(AppContestTest, LiveLinesCountOnlyDuringTheContestHourAtTheLocalTime) {
  write("abandon_patterns.json", kPatterns);
  struct Step {
    const char* what;
    LocalDateTime now;
    const char* label;
  };
  // Each step's line is written at 00:00:xx in the log: only the clock counts.
  const Step steps[] = {
      {"Saturday 22:30", {2026, 2, 28, 22, 30, 0, 5}, "争奪戦検知: 0件"},
      {"Sunday 21:59:59", {2026, 3, 1, 21, 59, 59, 6}, "争奪戦検知: 0件"},
      {"Sunday 23:00", {2026, 3, 1, 23, 0, 0, 6}, "争奪戦検知: 0件"},
      {"Sunday 22:10", {2026, 3, 1, 22, 10, 0, 6}, "争奪戦検知: 1件"},
      {"Sunday 22:12", {2026, 3, 1, 22, 12, 0, 6}, "争奪戦検知: 2件"},
  };
  // The log exists but is empty at the start, so the lines under test are all appended while the
  // app is running.
  write_log(kDay, "");
  App& a = start();
  int sec = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    now = s.now;
    // Two fresh seconds per step, 1 and 2, then 3 and 4. Only the first line of each pair names a
    // map, so a step can raise the count by one at most.
    sec += 2;
    append_log(kDay, line(sec - 1, "ここは黒竜の塔です") + line(sec, "雑談"));
    probe(a)._tick();
    EXPECT_EQ(a.pattern_var.get(), s.label);
    probe(a)._tick();  // the tick's own refresh keeps the count
    EXPECT_EQ(a.pattern_var.get(), s.label);
  }
  // The stamps come from the clock: these two lines stand in the log at 00:00:07 and 00:00:09.
  EXPECT_EQ(a.abandon_panel.abandon_monitor->detected_logs(),
            (std::vector<std::string>{"22:10:00 [MAP01] ここは黒竜の塔です",
                                      "22:12:00 [MAP01] ここは黒竜の塔です"}));
}

TEST_F(AppContestTest, WindowDisplaysFollowTheMonitorAndKeepTheReadersPlace) {
  write("abandon_patterns.json", kPatterns);
  App& a = start();
  probe(a)._open_abandon_window();
  auto* w = dynamic_cast<AbandonWindow*>(a.abandon_panel.abandon_win.data());
  ASSERT_TRUE(w);
  // The pane, like the labels, belongs to the window, so nothing reached through w may be used
  // after _close_abandon_window().
  QPlainTextEdit& pane = *w->abandon_logs_text;
  auto label = [](const QLabel* l) { return l->text().toStdString(); };

  // Opening refreshes at once.
  EXPECT_EQ(label(w->status_label), "状態: 稼働中");
  EXPECT_EQ(label(w->observed_label), "検知キー: (まだ検知なし)");
  EXPECT_EQ(label(w->candidates_label), "検知種類: (なし)");
  EXPECT_EQ(label(w->confirmed_label), "直近検知: (なし)");
  EXPECT_EQ(pane.toPlainText().toStdString(), "(まだ検知なし)");

  // Even i feeds MAP02 and odd i MAP01, 20 each, and repeats of the same text still count. The
  // last one, i = 39, is MAP01, which the latest-detection label must then show.
  for (int i = 0; i < 40; ++i) probe(a)._feed_abandon_monitor(i % 2 ? "黒竜の塔" : "氷の回廊", now);
  // Lines fed directly do not pass through _tick(), so the displays are refreshed by hand before
  // they are read.
  a._refresh_abandon_status();
  EXPECT_EQ(a.pattern_var.get(), "争奪戦検知: 40件");
  EXPECT_EQ(label(w->candidates_label), "検知種類: MAP01, MAP02");
  EXPECT_EQ(label(w->confirmed_label), "直近検知: 22:10:00 [MAP01] 黒竜の塔");
  QScrollBar* v = pane.verticalScrollBar();
  // The text must overflow the pane by more than 10 scroll steps, or position 5 further down would
  // not be clearly away from the end.
  ASSERT_GT(v->maximum(), 10);
  EXPECT_EQ(v->value(), v->maximum());  // a reader at the end goes on seeing it

  probe(a)._feed_abandon_monitor("氷の回廊", now);
  a._refresh_abandon_status();
  EXPECT_EQ(v->value(), v->maximum());
  EXPECT_TRUE(pane.toPlainText().endsWith(QStringLiteral("\n22:10:00 [MAP02] 氷の回廊")));

  v->setValue(5);  // scrolled up
  probe(a)._feed_abandon_monitor("黒竜の塔", now);
  a._refresh_abandon_status();
  // 40 + 1 + 1 = 42 detections, one to a row, with 41 line feeds between them: the text has grown
  // while the reader's position stayed.
  EXPECT_EQ(pane.toPlainText().count(QLatin1Char('\n')), 41);
  EXPECT_EQ(v->value(), 5);

  // Outside the hour; the window gone: refreshing only touches the label.
  now = {2026, 3, 2, 9, 0, 0, 0};
  a._refresh_abandon_status();
  EXPECT_EQ(label(w->status_label), "状態: 待機中");
  probe(a)._close_abandon_window();
  EXPECT_FALSE(a.abandon_panel.abandon_win);
  a._refresh_abandon_status();
  // The count is held by the monitor, so it outlasts both the contest hour and the window.
  EXPECT_EQ(a.pattern_var.get(), "争奪戦検知: 42件");
}

TEST_F(AppContestTest, ReloadAndResetReportInTheStatusLine) {
  write("abandon_patterns.json", kPatterns);
  App& a = start();
  // Not in the definitions yet: the feed returns false and counts nothing, so the total below is 2
  // and not 3.
  EXPECT_FALSE(probe(a)._feed_abandon_monitor("風の神殿", now));
  write("abandon_patterns.json", R"({"map_logs": {"MAP03": ["風の神殿"]}})");
  probe(a)._reload_abandon_patterns();
  EXPECT_EQ(a.status_var.get(), "争奪戦パターン定義を再読込みました");
  EXPECT_TRUE(probe(a)._feed_abandon_monitor("風の神殿", now));

  // A broken file keeps the definitions and says why the reload failed.
  a.status_var.set("");
  write("abandon_patterns.json", "{broken");
  probe(a)._reload_abandon_patterns();
  EXPECT_EQ(a.status_var.get(),
            "争奪戦パターン定義の読込に失敗しました: abandon_patterns.json "
            "の1行2列目でJSONの書式が正しくありません");
  EXPECT_TRUE(probe(a)._feed_abandon_monitor("風の神殿", now));
  a._refresh_abandon_status();
  EXPECT_EQ(a.pattern_var.get(), "争奪戦検知: 2件");

  // Reset brings the label up to date itself; no refresh is called before it is read.
  probe(a)._reset_abandon_today();
  EXPECT_EQ(a.status_var.get(), "争奪戦パターン状態をリセットしました");
  EXPECT_EQ(a.pattern_var.get(), "争奪戦検知: 0件");
  EXPECT_TRUE(a.abandon_panel.abandon_monitor->last_active_date() ==
              (AbandonPatternMonitor::Date{2026, 3, 1}));
}

TEST_F(AppContestTest, LogFileAnalysisReportsInTheStatusLine) {
  write("abandon_patterns.json", kPatterns);
  // Three lines name a map, but the one at 21:50 is before the hour. That gives 3 matches over the
  // whole day, 2 between 22:00 and 23:00, and 2 adopted.
  const std::string sunday = line(21 * 3600 + 50 * 60, "黒竜の塔 前哨") + line(22 * 3600 + 1, "黒竜の塔") +
                             line(22 * 3600 + 600, "氷の回廊") + line(22 * 3600 + 700, "雑談");
  const fs::path good = write("past/ZolvaChatLog_2026_03_08.html", sunday);
  const fs::path early = write("past/ZolvaChatLog_2026_03_15.html", line(3600, "黒竜の塔"));
  // Same content as the good Sunday log, so only the date in the name can be the ground for
  // refusing it.
  const fs::path monday = write("past/ZolvaChatLog_2026_03_09.html", sunday);
  const fs::path blank = write("past/ZolvaChatLog_2026_03_22.html", line(3600, "雑談"));

  struct Case {
    fs::path path;
    const char* status;
    const char* label;
  };
  // The cases share one app and their order matters. The refused day and the missing file show 2
  // only because the good log ran first; the early log is an accepted Sunday with no match inside
  // the hour, so it replaces those 2 with 0.
  const Case cases[] = {
      {good, "争奪戦ログ解析完了: ZolvaChatLog_2026_03_08.html (全時間一致3件, 22-23時一致2件, 採用2件)",
       "争奪戦検知: 2件"},
      // Refused days leave the held detections alone.
      {monday, "選択日は日曜日ではありません: 2026-03-09", "争奪戦検知: 2件"},
      {prog_.path() / "past" / "missing.html", "指定ログが見つかりません", "争奪戦検知: 2件"},
      {early, "争奪戦ログ解析完了: ZolvaChatLog_2026_03_15.html (一致1件, 22-23時一致0件)",
       "争奪戦検知: 0件"},
      {blank, "争奪戦ログ解析完了: ZolvaChatLog_2026_03_22.html (判別ログ一致0件)", "争奪戦検知: 0件"},
  };
  App& a = start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.filename().string());
    probe(a)._analyze_abandon_log_file(c.path);
    EXPECT_EQ(a.status_var.get(), c.status);
    EXPECT_EQ(a.pattern_var.get(), c.label);
  }
}

}  // namespace
}  // namespace zolva::test
