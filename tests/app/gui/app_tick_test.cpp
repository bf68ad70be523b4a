// The main tick and the line dispatch, observed through the calls they make.
#include <QCoreApplication>
#include <QTextDocument>
#include <QTimer>

#include "app/gui/app_fixture.h"
#include "support/app_probe.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

constexpr const char* kDay1 = "ZolvaChatLog_2026_03_01.html";
// Once this file exists beside the first day's, the next tick leaves the first and follows this
// one.
constexpr const char* kDay2 = "ZolvaChatLog_2026_03_02.html";
// The text carries its own line breaks at both ends. Panes join appended rows with one more, so
// the marker stands between two blank rows.
constexpr const char* kBoundary = "\n---------------- file switched ----------------\n";

class TickTest : public AppFixture {};

// What stands in the log before the first tick is history: it fills the panes and reaches the
// magic eye and the abandon monitor, but plays no sound and touches no task. Lines appended
// afterwards get everything. Colour keys are lower-cased on the way, so "#FF64FF" lands in the
// "#ff64ff" pane.
TEST_F(TickTest, FirstTickCatchesUpQuietlyLaterTicksSoundAndCountTasks) {
  write_log(kDay1, "<html>\n" + log_line(1, "#ffffff", "old one") + log_line(2, "#FF64FF", "old two"));
  App& a = start();
  EXPECT_EQ(a.file_var.get(), "監視中: (ログ未検出)");
  probe(a)._tick();
  EXPECT_EQ(a.file_var.get(), std::string("監視中: ") + kDay1);
  EXPECT_EQ(pane("ALL"), "[ 0時 0分 1秒 ] old one\n[ 0時 0分 2秒 ] old two");
  EXPECT_EQ(pane("#ffffff"), "[ 0時 0分 1秒 ] old one");
  EXPECT_EQ(pane("#ff64ff"), "[ 0時 0分 2秒 ] old two");
  EXPECT_TRUE(args_of("_play_tab_sound").empty());
  EXPECT_TRUE(args_of("_apply_task_rules_from_message").empty());
  // These consumers get the bare message; the time prefix is only in the panes and in what the
  // meter is given.
  EXPECT_EQ(args_of("_apply_magic_eye_from_message"), (Names{"old one", "old two"}));
  EXPECT_EQ(args_of("abandon_monitor.feed"), (Names{"old one", "old two"}));
  // Task rules stay off until the first catch-up is through; from here on new lines may change
  // tasks.
  EXPECT_TRUE(a._task_check_ready);

  // The recorded calls pile up over ticks, so they are emptied to leave only those of the next
  // one.
  calls.clear();
  append_log(kDay1, log_line(3, "#ff64ff", "new"));
  probe(a)._tick();
  EXPECT_EQ(args_of("_play_tab_sound"), (Names{"#ff64ff"}));
  EXPECT_EQ(args_of("_apply_task_rules_from_message"), (Names{"new"}));
  EXPECT_EQ(a.chat_tabs.tabs.at("ALL")->lines(), 3);
}

// Pins the sequence of a whole tick: the three periodic checks come before any line is handled,
// then the line goes through its consumers, and the statistics are refreshed once at the end. A
// step moved elsewhere fails the comparison of names.
TEST_F(TickTest, StepsAndConsumersRunInTheirOrder) {
  write_log(kDay1, "");
  App& a = start();
  // Uses up the quiet first catch-up on an empty log, so that the line appended below counts as
  // live.
  probe(a)._tick();
  a._toggle_meter();  // running
  calls.clear();
  append_log(kDay1, log_line(3, "#c896c8", "whisper"));
  int all_lines_at_first_consumer = -1;
  // Assigning the trace replaces the one in place, so the lambda has to record into calls itself.
  a.consumer_trace = [&](std::string_view op, std::string_view arg) {
    // Reads the count only if the colour's own tab exists already. If the sound came before the
    // tab, the value would stay -1 and the check below would fail.
    if (op == "_play_tab_sound" && a.chat_tabs.tabs.count("#c896c8"))
      all_lines_at_first_consumer = a.chat_tabs.tabs.at("ALL")->lines();
    calls.emplace_back(std::string(op), std::string(arg));
  };
  probe(a)._tick();
  EXPECT_EQ(call_names(), (Names{"_poll_logged_in_character", "_refresh_task_period_if_needed",
                                 "_refresh_abandon_status", "_play_tab_sound", "_apply_triggers",
                                 "_apply_magic_eye_from_message", "abandon_monitor.feed",
                                 "_apply_task_rules_from_message", "meter.apply_message", "_update_stats"}));
  EXPECT_EQ(all_lines_at_first_consumer, 1);  // shown before anyone hears of it
  EXPECT_EQ(args_of("meter.apply_message"), (Names{"[ 0時 0分 3秒 ] whisper"}));
}

TEST_F(TickTest, ChatCannotForgeRowsOrTurnThemAround) {
  write_log(kDay1, "");
  App& a = start();
  probe(a)._tick();
  a._toggle_meter();
  // The character references are decoded first, so the row really holds a line separator, a
  // paragraph separator, a carriage return and a right-to-left override. The panes must show them
  // as visible marks. Otherwise one chat message could pass for a second log row with its own time
  // and experience gain.
  append_log(kDay1, log_line(3, "#c896c8", "hi&#x2028;[ 0時 0分 9秒 ] 経験値を 999 獲得&#x2029;x&#13;y") +
                        log_line(4, "#c896c8", "abc&#x202E;def") +
                        log_line(5, "#c896c8", std::string(9000, 'z')));
  probe(a)._tick();
  // One row a line, in every pane that shows it.
  for (const char* key : {"ALL", "#c896c8"}) {
    // Three messages make three rows, hence exactly two line breaks in the text; a third would
    // mean that a message had split its row.
    EXPECT_EQ(a.chat_tabs.tabs.at(key)->lines(), 3) << key;
    const QString text = a.chat_tabs.tabs.at(key)->plain_text();
    EXPECT_EQ(text.count(QChar(u'\n')), 2) << key;
    EXPECT_EQ(text.count(QChar::LineSeparator), 0) << key;
    EXPECT_EQ(text.count(QChar(0x202E)), 0) << key;
  }
  const KeptLines& kept = a.chat_tabs.tabs.at("ALL")->kept();
  EXPECT_EQ(kept[0].text, "[ 0時 0分 3秒 ] hi␤[ 0時 0分 9秒 ] 経験値を 999 獲得␤x␍y");
  EXPECT_EQ(kept[1].text, "[ 0時 0分 4秒 ] abc‹RLO›def");
  // The 9000 letters are cut down and a note about the omitted bytes is put into the text, so one
  // huge message cannot swell a pane.
  EXPECT_LT(kept[2].text.size(), 4200u);
  EXPECT_NE(kept[2].text.find("バイト省略"), std::string::npos);
  // The meter reads the line as it came.
  EXPECT_EQ(args_of("meter.apply_message").at(1), "[ 0時 0分 4秒 ] abc\u202Edef");
}

TEST_F(TickTest, FileSwitchIsMarkedInTheAllLinesPaneOnly) {
  write_log(kDay1, log_line(1, "#ffffff", "day one"));
  App& a = start();
  probe(a)._tick();
  write_log(kDay2, log_line(2, "#ffffff", "day two"));
  probe(a)._tick();
  // The first break joins the rows, the next belongs to the marker, and the same again in reverse
  // after it.
  EXPECT_EQ(pane("ALL"), std::string("[ 0時 0分 1秒 ] day one\n") + kBoundary + "\n[ 0時 0分 2秒 ] day two");
  // Counts appends, not text rows: line, marker, line make 3, although the text has five rows.
  EXPECT_EQ(a.chat_tabs.tabs.at("ALL")->lines(), 3);  // the boundary is one append
  EXPECT_EQ(pane("#ffffff"), "[ 0時 0分 1秒 ] day one\n[ 0時 0分 2秒 ] day two");
}

TEST_F(TickTest, BacklogsOfSeveralReadStepsKeepTheirTicksFlagsAndOrder) {
  // Each file is over a mebibyte, so the reader hands it over in several steps.
  const auto day = [](const std::string& tag) {
    std::string bytes = "<html><body>\n";
    for (int i = 1; i <= 3000; ++i)
      bytes += log_line(i, "#ffffff", tag + std::to_string(i) + " " + std::string(300, 'x'));
    return bytes;
  };
  write_log(kDay1, day("one "));
  App& a = start();
  // The quiet catch-up has to last for the whole first tick. If it ended with the first read step,
  // the later steps would already sound and change tasks.
  probe(a)._tick();
  EXPECT_TRUE(args_of("_play_tab_sound").empty());
  EXPECT_TRUE(args_of("_apply_task_rules_from_message").empty());
  EXPECT_EQ(args_of("abandon_monitor.feed").size(), 3000u);
  EXPECT_EQ(a.chat_tabs.tabs.at("ALL")->lines(), 3000);

  write_log(kDay2, day("two "));
  calls.clear();
  std::string label_at_first_line;
  int all_lines_at_first_line = -1;
  a.consumer_trace = [&](std::string_view op, std::string_view arg) {
    // The negative start value lets only the first sound of the tick take the snapshot.
    if (op == "_play_tab_sound" && all_lines_at_first_line < 0) {
      label_at_first_line = a.file_var.get();
      all_lines_at_first_line = a.chat_tabs.tabs.at("ALL")->lines();
    }
    calls.emplace_back(std::string(op), std::string(arg));
  };
  probe(a)._tick();
  EXPECT_EQ(label_at_first_line, std::string("監視中: ") + kDay2);
  // 3000 rows of the first day, the marker and one new line make 3002, so the first new line is
  // dispatched before the second is in the pane.
  EXPECT_EQ(all_lines_at_first_line, 3002);  // the boundary, then the line
  EXPECT_EQ(args_of("_play_tab_sound").size(), 3000u);
  EXPECT_EQ(args_of("_apply_task_rules_from_message").size(), 3000u);
  EXPECT_EQ(call_names().back(), "_update_stats");
  // The last line of the last read step ends the pane, so the steps were joined in file order.
  const std::string all = pane("ALL");
  EXPECT_TRUE(all.ends_with("two 3000 " + std::string(300, 'x'))) << all.substr(all.size() - 20);
}

// More lines than a pane keeps, over two colours: the panes get only the
// lines that stay, and a tab hidden meanwhile fills as it is first shown,
// with what appending every line to it would have left.
TEST_F(TickTest, AHiddenTabShowsWhatEveryLineWouldHaveLeftOnceShown) {
  // Every third line is pink, counting from 0: 0, 3, ... 4098 are 1367 lines, fewer than a pane
  // keeps. Only the pane of all lines overflows.
  const auto colour_of = [](int i) { return std::string(i % 3 ? "#ffffff" : "#ff64ff"); };
  std::string day;
  for (int i = 0; i < 4100; ++i) day += log_line(i, colour_of(i), "line " + std::to_string(i) + "\x01");
  write_log(kDay1, day);
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "window shown" : "window not shown");
    App& a = start();
    if (shown) root->show();
    probe(a)._tick();
    std::string want_all;
    std::string want_pink;
    for (int i = 0; i < 4100; ++i) {
      const std::string row = "[ " + std::to_string(i / 3600) + "時 " + std::to_string(i / 60 % 60) + "分 " +
                              std::to_string(i % 60) + "秒 ] line " + std::to_string(i) + "␁";
      // A pane keeps 4000 lines, so of 4100 the first 100 are gone.
      if (i >= 100) want_all += (want_all.empty() ? "" : "\n") + row;
      if (colour_of(i) == "#ff64ff") want_pink += (want_pink.empty() ? "" : "\n") + row;
    }
    TabText* pink = a.chat_tabs.tabs.at("#ff64ff");
    EXPECT_EQ(pink->lines(), 1367);
    EXPECT_TRUE(pink->document()->isEmpty());  // hidden: nothing laid out yet
    a.chat_tabs.notebook->setCurrentWidget(a.chat_tabs.tab_frames.at("#ff64ff"));
    // Without a shown window no events are run, so there the text must be complete as soon as the
    // tab is switched.
    if (shown) QCoreApplication::processEvents();
    EXPECT_EQ(pink->document()->toPlainText().toStdString(), want_pink);
    EXPECT_EQ(a.chat_tabs.all_pane().document()->toPlainText().toStdString(), want_all);
    // Every line took its serial, kept or not.
    EXPECT_EQ(a.chat_tabs.all_pane().kept().first_serial(), 100);
    EXPECT_EQ(a.chat_tabs.all_pane().kept().end_serial(), 4100);
    EXPECT_EQ(pink->kept().first_serial(), 0);
    // Both the application and its window must go before the next round starts a new pair, which
    // reads the same log from its beginning.
    app.reset();
    delete root.data();
  }
}

// A line that falls off before its pane shows it still counts for the
// sounds, the tasks and the meter.
TEST_F(TickTest, LinesThatNeverReachAPaneStillCount) {
  write_log(kDay1, "");
  App& a = start();
  probe(a)._tick();
  a._toggle_meter();
  calls.clear();
  std::string bytes;
  // Five lines more than a pane keeps, all arriving in one tick.
  for (int i = 0; i < 4005; ++i)
    bytes += log_line(i, "#ffffff", "経験値が 1 上がりました。 #" + std::to_string(i));
  append_log(kDay1, bytes);
  probe(a)._tick();
  EXPECT_EQ(args_of("_play_tab_sound").size(), 4005u);
  EXPECT_EQ(args_of("_apply_task_rules_from_message").size(), 4005u);
  EXPECT_EQ(args_of("meter.apply_message").size(), 4005u);
  EXPECT_EQ(args_of("meter.apply_message").front(), "[ 0時 0分 0秒 ] 経験値が 1 上がりました。 #0");
  const std::string all = pane("ALL");
  // 4005 less 4000 leaves #5 as the oldest row.
  EXPECT_TRUE(all.starts_with("[ 0時 0分 5秒 ] 経験値が 1 上がりました。 #5\n")) << all.substr(0, 60);
  EXPECT_EQ(a.chat_tabs.tabs.at("#ffffff")->lines(), 4000);
  // Each line gives 1 point, so the total shows that the five dropped lines were added too.
  EXPECT_EQ(a.meter_panel.texts["exp_total_var"], "4,005");
}

TEST_F(TickTest, FailuresInsideATickNeitherStopItNorTheTicksAfter) {
  write_log(kDay1, log_line(1, "#ffffff", "a") + log_line(2, "not a colour", "b"));
  App& a = start();
  a.consumer_trace = [this](std::string_view op, std::string_view arg) {
    // Recorded before the throw, so that a failing call still appears in the list.
    calls.emplace_back(std::string(op), std::string(arg));
    if (op == "_poll_logged_in_character" || op == "_apply_magic_eye_from_message")
      throw std::runtime_error("x");
  };
  probe(a)._tick();
  EXPECT_EQ(pane("ALL"), "[ 0時 0分 1秒 ] a\n[ 0時 0分 2秒 ] b");
  // The magic eye throws for both lines, and each line still reaches the consumer after it: a
  // failure ends one call, not the dispatch of the line.
  EXPECT_EQ(args_of("abandon_monitor.feed"), (Names{"a", "b"}));
  EXPECT_EQ(call_names().back(), "_update_stats");
  EXPECT_TRUE(a._tick_timer->isActive());
  EXPECT_EQ(a._tick_timer->interval(), 700);
  // A colour the toolkit cannot use still gets its tab, labelled by its key.
  EXPECT_EQ(pane("not a colour"), "[ 0時 0分 2秒 ] b");
  EXPECT_FALSE(a.chat_tabs.tabs.at("not a colour")->tag_color_valid());
  EXPECT_TRUE(a.chat_tabs.tabs.at("#ffffff")->tag_color_valid());
  EXPECT_EQ(tab_captions(), (Names{"全体", "通常チャット", "not a colour"}));

  // A newest "file" that cannot be read (a folder of that name).
  fs::create_directories(logs / kDay2);
  // Stopped by hand, so a running timer afterwards proves that the tick started it again even
  // though reading failed.
  a._tick_timer->stop();
  probe(a)._tick();
  EXPECT_TRUE(a._tick_timer->isActive());
}

class RedisplayTest : public AppFixture {
 protected:
  // Today's file with `count` lines in three colours; line i says "line i".
  void write_today(int count) {
    std::string bytes = "<html><body>\n";
    const char* colours[] = {"#ffffff", "#ff64ff", "#94ddfa"};
    for (int i = 1; i <= count; ++i) bytes += log_line(i, colours[i % 3], "line " + std::to_string(i));
    write_log(kDay1, bytes);
  }
};

// A redisplay rebuilds the panes from the tail of today's file alone and leaves the reader at its
// end. Only the magic eye and the abandon monitor hear the old lines again, and just the 4000 that
// are shown.
TEST_F(RedisplayTest, ShowsTheLastLinesOfTodayAgainWithoutSoundTasksOrMeter) {
  write_log("ZolvaChatLog_2026_02_28.html", log_line(1, "#f7b73c", "yesterday"));
  write_today(4100);
  App& a = start(Json{{"tab_order", {"#94ddfa", "ALL"}}});
  probe(a)._tick();
  a._toggle_meter();
  calls.clear();
  probe(a)._reset_display();
  EXPECT_EQ(a.status_var.get(), "当日分ログを高速再表示しました");
  EXPECT_EQ(a.chat_tabs.tabs.at("ALL")->lines(), 4000);
  const std::string all = pane("ALL");
  EXPECT_EQ(all.substr(0, all.find('\n')), "[ 0時 1分 41秒 ] line 101");
  EXPECT_EQ(all.find("file switched"), std::string::npos);
  EXPECT_EQ(tab_captions(), (Names{"クラブ", "全体", "通常チャット", "システム1"}));
  EXPECT_EQ(a.chat_tabs.tabs.at("#94ddfa")->lines(), 1334);  // lines 101, 104, ... 4100
  EXPECT_TRUE(args_of("_play_tab_sound").empty());
  EXPECT_TRUE(args_of("_apply_task_rules_from_message").empty());
  EXPECT_TRUE(args_of("meter.apply_message").empty());
  EXPECT_EQ(args_of("_apply_magic_eye_from_message").size(), 4000u);
  EXPECT_EQ(args_of("abandon_monitor.feed").size(), 4000u);

  calls.clear();
  append_log(kDay1, log_line(5000, "#ffffff", "after"));
  probe(a)._tick();
  // Just the appended line arrives: the redisplay has read up to the end, so the tick repeats
  // nothing, and sounds are on again.
  EXPECT_EQ(args_of("_apply_magic_eye_from_message"), (Names{"after"}));
  EXPECT_EQ(args_of("_play_tab_sound"), (Names{"#ffffff"}));
  EXPECT_EQ(a.chat_tabs.tabs.at("ALL")->lines(), 4000);
  EXPECT_TRUE(pane("ALL").ends_with("line 4100\n[ 1時 23分 20秒 ] after"));
}

// With no file for today the redisplay only empties the panes and resets the reader. The next tick
// then treats the older file like a first start, quiet and without the meter, and lines are live
// again only after that.
TEST_F(RedisplayTest, WithoutTodaysFileTheOlderFileComesBackAsACatchUp) {
  write_log("ZolvaChatLog_2026_02_28.html", log_line(1, "#ffffff", "yesterday"));
  App& a = start();
  probe(a)._tick();
  a._toggle_meter();
  probe(a)._reset_display();
  EXPECT_EQ(a.status_var.get(), "当日ログがありません");
  EXPECT_EQ(pane("ALL"), "");
  EXPECT_EQ(tab_captions(), (Names{"全体"}));

  calls.clear();
  probe(a)._tick();
  EXPECT_EQ(pane("ALL"), "[ 0時 0分 1秒 ] yesterday");
  EXPECT_EQ(args_of("_apply_magic_eye_from_message"), (Names{"yesterday"}));
  EXPECT_TRUE(args_of("_play_tab_sound").empty());
  EXPECT_TRUE(args_of("_apply_task_rules_from_message").empty());
  EXPECT_TRUE(args_of("meter.apply_message").empty());

  calls.clear();
  append_log("ZolvaChatLog_2026_02_28.html", log_line(2, "#ffffff", "live"));
  probe(a)._tick();
  EXPECT_EQ(args_of("_play_tab_sound"), (Names{"#ffffff"}));
  // The meter was left running through the reset, so it picks up the first live line without being
  // toggled again.
  EXPECT_EQ(args_of("meter.apply_message"), (Names{"[ 0時 0分 2秒 ] live"}));
}

TEST_F(TickTest, ChangingTheFolderFollowsOnlyNewLinesThere) {
  write_log(kDay1, log_line(1, "#ffffff", "here"));
  const fs::path other = prog_.path() / "other";
  prog_.write("other/ZolvaChatLog_2026_03_01.html", log_line(1, "#ffffff", "there, old"));
  App& a = start();
  probe(a)._tick();
  calls.clear();
  probe(a)._set_log_dir(other, true);
  // The change of folder resets the meter and refreshes the figures at once; no line of the new
  // folder is handed to a consumer.
  EXPECT_EQ(call_names(), (Names{"meter.reset", "_update_stats"}));
  EXPECT_EQ(pane("ALL"), std::string("[ 0時 0分 1秒 ] here\n") + kBoundary);
  EXPECT_EQ(a.file_var.get(), "監視中: ZolvaChatLog_2026_03_01.html");
  EXPECT_EQ(a.status_var.get(), "ログフォルダを設定: " + other.string());
  EXPECT_EQ(stored()["log_dir"], other.string());

  // The old line is written again unchanged, so the place where reading stopped still falls
  // exactly at the start of the new one.
  prog_.write("other/ZolvaChatLog_2026_03_01.html",
              log_line(1, "#ffffff", "there, old") + log_line(2, "#ffffff", "there, new"));
  probe(a)._tick();
  EXPECT_TRUE(pane("ALL").ends_with("\n[ 0時 0分 2秒 ] there, new"));
  EXPECT_EQ(pane("ALL").find("there, old"), std::string::npos);

  const fs::path empty = prog_.path() / "empty";
  fs::create_directories(empty);
  probe(a)._set_log_dir(empty, true);
  EXPECT_EQ(a.file_var.get(), "監視中: (ログ未検出)");
  probe(a)._tick();
  // The label has two wordings for an empty folder: one set with the folder, the other by the tick
  // that finds no log.
  EXPECT_EQ(a.file_var.get(), "監視中: (no log file)");
}

}  // namespace
}  // namespace zolva::test
