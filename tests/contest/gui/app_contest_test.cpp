// The contest monitor inside the application object: fed by the tick with the
// local time, shown in the contest label and the window's displays, and
// driven by the window's actions.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "app/app_paths.h"
#include "app/gui/app.h"
#include "contest/abandon_patterns_file.h"
#include "core/json_file.h"
#include "support/temp_dir.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPatterns = R"({"map_logs": {"MAP01": ["黒竜の塔"], "MAP02": "氷の回廊"}})";

std::string log_line(int sec, const std::string& message) {
  const int h = sec / 3600, m = sec / 60 % 60, s = sec % 60;
  return "<font color=\"white\">[ " + std::to_string(h) + "時 " + std::to_string(m) + "分 " +
         std::to_string(s) + "秒 ]</font><font color=\"#ffffff\">" + message + "</font><br>\n";
}

class AppContestTest : public ::testing::Test {
 protected:
  AppContestTest() {
    set_app_base_dir(prog_.path());
    fs::create_directories(logs_);
  }
  ~AppContestTest() override {
    stop();
    set_app_base_dir({});
  }

  App& start() {
    stop();
    root_ = new QWidget;
    app_ = std::make_unique<App>(root_, logs_, 700, Json::object());
    app_->_tick_timer->stop();
    app_->_hotkey_timer->stop();
    app_->local_clock = [this] { return now_; };
    return *app_;
  }
  void stop() {
    app_.reset();
    delete root_.data();
  }
  fs::path write(const std::string& relative, const std::string& bytes) {
    return prog_.write(relative, bytes);
  }

  TempDir prog_;
  fs::path logs_ = prog_.path() / "logs";
  QPointer<QWidget> root_;
  std::unique_ptr<App> app_;
  LocalDateTime now_{2026, 3, 1, 22, 10, 0, 6};  // a Sunday, in the contest hour
};

TEST_F(AppContestTest, ConstructionWritesTheTemplateWhenThePatternFileIsMissing) {
  ASSERT_FALSE(fs::exists(get_abandon_patterns_path()));
  App& a = start();
  EXPECT_EQ(read_file_bytes(get_abandon_patterns_path()), abandon_patterns_template_text());
  ASSERT_TRUE(a.abandon_monitor);
  EXPECT_EQ(a.abandon_monitor->map_logs().size(), 3u);
  EXPECT_EQ(a.pattern_var.get(), "争奪戦検知: 0件");
}

TEST_F(AppContestTest, LiveLinesCountOnlyDuringTheContestHourAtTheLocalTime) {
  struct Case {
    const char* what;
    LocalDateTime now;
    const char* label;
  };
  const Case cases[] = {
      {"Sunday 22:10", {2026, 3, 1, 22, 10, 0, 6}, "争奪戦検知: 1件"},
      {"Sunday 21:59:59", {2026, 3, 1, 21, 59, 59, 6}, "争奪戦検知: 0件"},
      {"Sunday 23:00", {2026, 3, 1, 23, 0, 0, 6}, "争奪戦検知: 0件"},
      {"Saturday 22:30", {2026, 2, 28, 22, 30, 0, 5}, "争奪戦検知: 0件"},
  };
  write("abandon_patterns.json", kPatterns);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The line's own time (00:00:05) is not what counts: the clock's is.
    write("logs/ZolvaChatLog_2026_03_01.html", log_line(5, "ここは黒竜の塔です") + log_line(6, "雑談"));
    now_ = c.now;
    App& a = start();
    a._tick();
    EXPECT_EQ(a.pattern_var.get(), c.label);
    a._tick();  // the tick's own refresh keeps the count
    EXPECT_EQ(a.pattern_var.get(), c.label);
  }
  EXPECT_EQ(app_->abandon_monitor->detected_logs(), std::vector<std::string>{});
  now_ = {2026, 3, 1, 22, 10, 0, 6};
  start()._tick();
  EXPECT_EQ(app_->abandon_monitor->detected_logs(),
            std::vector<std::string>{"22:10:00 [MAP01] ここは黒竜の塔です"});

  // A line that arrives later during the hour is counted at once.
  now_.minute = 12;
  write("logs/ZolvaChatLog_2026_03_01.html",
        log_line(5, "ここは黒竜の塔です") + log_line(6, "雑談") + log_line(7, "次は氷の回廊"));
  app_->_tick();
  EXPECT_EQ(app_->pattern_var.get(), "争奪戦検知: 2件");
  EXPECT_EQ(app_->abandon_monitor->detected_logs().back(), "22:12:00 [MAP02] 次は氷の回廊");
}

TEST_F(AppContestTest, WindowDisplaysFollowTheMonitorAndKeepTheReadersPlace) {
  write("abandon_patterns.json", kPatterns);
  App& a = start();
  a.abandon_status_var.emplace("");
  a.abandon_observed_var.emplace("");
  a.abandon_candidates_var.emplace("");
  a.abandon_confirmed_var.emplace("");
  QPlainTextEdit pane;
  pane.setLineWrapMode(QPlainTextEdit::NoWrap);
  pane.resize(300, 120);
  pane.show();
  a.abandon_logs_text = &pane;

  a._refresh_abandon_status();
  EXPECT_EQ(a.abandon_status_var->get(), "状態: 稼働中");
  EXPECT_EQ(a.abandon_observed_var->get(), "検知キー: (まだ検知なし)");
  EXPECT_EQ(a.abandon_candidates_var->get(), "検知種類: (なし)");
  EXPECT_EQ(a.abandon_confirmed_var->get(), "直近検知: (なし)");
  EXPECT_EQ(pane.toPlainText().toStdString(), "(まだ検知なし)");

  for (int i = 0; i < 40; ++i) a._feed_abandon_monitor(i % 2 ? "黒竜の塔" : "氷の回廊", now_);
  a._refresh_abandon_status();
  EXPECT_EQ(a.pattern_var.get(), "争奪戦検知: 40件");
  EXPECT_EQ(a.abandon_candidates_var->get(), "検知種類: MAP01, MAP02");
  EXPECT_EQ(a.abandon_confirmed_var->get(), "直近検知: 22:10:00 [MAP01] 黒竜の塔");
  QScrollBar* v = pane.verticalScrollBar();
  ASSERT_GT(v->maximum(), 10);
  EXPECT_EQ(v->value(), v->maximum());  // a reader at the end goes on seeing it

  a._feed_abandon_monitor("氷の回廊", now_);
  a._refresh_abandon_status();
  EXPECT_EQ(v->value(), v->maximum());
  EXPECT_TRUE(pane.toPlainText().endsWith(QStringLiteral("\n22:10:00 [MAP02] 氷の回廊")));

  v->setValue(5);  // scrolled up
  a._feed_abandon_monitor("黒竜の塔", now_);
  a._refresh_abandon_status();
  EXPECT_EQ(pane.toPlainText().count(QLatin1Char('\n')), 41);
  EXPECT_EQ(v->value(), 5);

  // Outside the hour; the window gone: refreshing only touches the label.
  now_ = {2026, 3, 2, 9, 0, 0, 0};
  a._refresh_abandon_status();
  EXPECT_EQ(a.abandon_status_var->get(), "状態: 待機中");
  a.abandon_status_var.reset();
  a.abandon_logs_text = nullptr;
  a._refresh_abandon_status();
  EXPECT_EQ(a.pattern_var.get(), "争奪戦検知: 42件");
}

TEST_F(AppContestTest, ReloadAndResetReportInTheStatusLine) {
  write("abandon_patterns.json", kPatterns);
  App& a = start();
  EXPECT_FALSE(a._feed_abandon_monitor("風の神殿", now_));
  write("abandon_patterns.json", R"({"map_logs": {"MAP03": ["風の神殿"]}})");
  a._reload_abandon_patterns();
  EXPECT_EQ(a.status_var.get(), "争奪戦パターン定義を再読込みました");
  EXPECT_TRUE(a._feed_abandon_monitor("風の神殿", now_));

  // A broken file keeps the definitions and still reports the reload.
  a.status_var.set("");
  write("abandon_patterns.json", "{broken");
  a._reload_abandon_patterns();
  EXPECT_EQ(a.status_var.get(), "争奪戦パターン定義を再読込みました");
  EXPECT_TRUE(a._feed_abandon_monitor("風の神殿", now_));
  a._refresh_abandon_status();
  EXPECT_EQ(a.pattern_var.get(), "争奪戦検知: 2件");

  a._reset_abandon_today();
  EXPECT_EQ(a.status_var.get(), "争奪戦パターン状態をリセットしました");
  EXPECT_EQ(a.pattern_var.get(), "争奪戦検知: 0件");
  EXPECT_TRUE(a.abandon_monitor->last_active_date() == (AbandonPatternMonitor::Date{2026, 3, 1}));
}

TEST_F(AppContestTest, LogFileAnalysisReportsInTheStatusLine) {
  write("abandon_patterns.json", kPatterns);
  const std::string sunday = log_line(21 * 3600 + 50 * 60, "黒竜の塔 前哨") +
                             log_line(22 * 3600 + 1, "黒竜の塔") + log_line(22 * 3600 + 600, "氷の回廊") +
                             log_line(22 * 3600 + 700, "雑談");
  const fs::path good = write("past/ZolvaChatLog_2026_03_08.html", sunday);
  const fs::path early = write("past/ZolvaChatLog_2026_03_15.html", log_line(3600, "黒竜の塔"));
  const fs::path monday = write("past/ZolvaChatLog_2026_03_09.html", sunday);
  const fs::path blank = write("past/ZolvaChatLog_2026_03_22.html", log_line(3600, "雑談"));

  struct Case {
    fs::path path;
    const char* status;
    const char* label;
  };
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
    a._analyze_abandon_log_file(c.path);
    EXPECT_EQ(a.status_var.get(), c.status);
    EXPECT_EQ(a.pattern_var.get(), c.label);
  }
}

}  // namespace
}  // namespace zolva::test
