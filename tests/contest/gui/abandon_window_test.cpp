// The abandon window's three buttons, its file-open dialog answered by the
// test, and its layout texts.
#include "contest/gui/abandon_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/gui/app_fixture.h"
#include "support/app_probe.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;

// MAP02 uses the bare string form, which the analysis test below relies on when it expects MAP02
// from 氷の回廊.
constexpr const char* kPatterns = R"({"map_logs": {"MAP01": ["黒竜の塔"], "MAP02": "氷の回廊"}})";

using Filters = std::vector<std::pair<std::string, std::string>>;

class AbandonWindowTest : public AppFixture {
 protected:
  // A Sunday at 22:10, so messages fed with this time fall in the contest hour.
  AbandonWindowTest() { now = {2026, 3, 1, 22, 10, 0, 6}; }

  // The pattern file is written before the app starts, so that its monitor loads these maps. The
  // picker is replaced before any button can be clicked, so no real dialog opens and waits for a
  // user.
  App& start_with_window() {
    prog_.write("abandon_patterns.json", kPatterns);
    App& a = start();
    a.file_picker = [this](const std::string& title, const Filters& filters, const fs::path& start) {
      asked.emplace_back(title, filters);
      starts.push_back(start);
      return answer;
    };
    probe(a)._open_abandon_window();
    // The cast gives null if no such window was opened. The pointer does not own the window and is
    // valid only while that window exists.
    win = dynamic_cast<AbandonWindow*>(a.abandon_panel.abandon_win.data());
    return a;
  }
  std::string pane() const { return win->abandon_logs_text->toPlainText().toStdString(); }

  AbandonWindow* win = nullptr;
  // No value stands for a cancelled dialog. It is read at each click, so a test can change it
  // between clicks.
  std::optional<fs::path> answer;
  std::vector<std::pair<std::string, Filters>> asked;
  std::vector<fs::path> starts;  // where each pick opened
};

TEST_F(AbandonWindowTest, LaysOutItsTextsAndTheSharedSwitches) {
  App& a = start_with_window();
  ASSERT_TRUE(win);
  EXPECT_EQ(win->reload_button->text().toStdString(), "パターン定義再読込");
  EXPECT_EQ(win->analyze_button->text().toStdString(), "ログファイル解析");
  EXPECT_EQ(win->reset_button->text().toStdString(), "本日分リセット");
  EXPECT_EQ(win->topmost_check->text().toStdString(), "常に手前");
  EXPECT_EQ(win->overlay_check->text().toStdString(), "オーバーレイ(透過クリック)");
  // "常に手前" at the very right, the overlay switch to its left.
  EXPECT_GT(win->topmost_check->x(), win->overlay_check->x());
  bool caption = false;
  // Every label has to be plain text, not Qt's automatic detection, which would render markup
  // arriving in a chat message. The same pass looks for the caption.
  for (const QLabel* l : win->findChildren<QLabel*>()) {
    EXPECT_EQ(l->textFormat(), Qt::PlainText);
    caption = caption || l->text() == QStringLiteral("検知ログ一覧");
  }
  EXPECT_TRUE(caption);
  EXPECT_TRUE(win->abandon_logs_text->isReadOnly());
  EXPECT_EQ(win->abandon_logs_text->lineWrapMode(), QPlainTextEdit::NoWrap);

  // Chat text in a detection line stays text.
  probe(a)._feed_abandon_monitor("<b>黒竜の塔</b>", now);
  a._refresh_abandon_status();
  EXPECT_EQ(win->confirmed_label->text().toStdString(), "直近検知: 22:10:00 [MAP01] <b>黒竜の塔</b>");

  // A click has to reach the app's shared variable and the stored settings, not just the check
  // box.
  win->topmost_check->click();
  EXPECT_TRUE(a.topmost_var.get());
  EXPECT_EQ(stored()["topmost"], true);
}

TEST_F(AbandonWindowTest, ReloadButtonReportsSuccessAndFailureWithItsReason) {
  App& a = start_with_window();
  // 風の神殿 appears in this file and not in the one loaded at the start, so the feeds in the loop
  // succeed only if this reload took effect and each failed one left it alone.
  prog_.write("abandon_patterns.json", R"({"map_logs": {"MAP03": ["風の神殿"]}})");
  win->reload_button->click();
  EXPECT_EQ(a.status_var.get(), "争奪戦パターン定義を再読込みました");

  struct Case {
    const char* content;
    const char* status;
  } cases[] = {
      {"{\n  \"map_logs\": {\n    \"MAP04\": [\"x\"]\n  \n",
       "争奪戦パターン定義の読込に失敗しました: abandon_patterns.json "
       "の5行1列目でJSONの書式が正しくありません"},
      {"\xEF\xBB\xBF[]",
       "争奪戦パターン定義の読込に失敗しました: abandon_patterns.json "
       "の最上位がJSONオブジェクトではありません"},
      {R"({"map_logs": "MAP04"})",
       "争奪戦パターン定義の読込に失敗しました: abandon_patterns.json の map_logs "
       "がJSONオブジェクトではありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    prog_.write("abandon_patterns.json", c.content);
    win->reload_button->click();
    EXPECT_EQ(a.status_var.get(), c.status);
    // The previous definitions stay in force.
    EXPECT_TRUE(probe(a)._feed_abandon_monitor("風の神殿", now));
  }
}

TEST_F(AbandonWindowTest, AnalyseButtonAsksForAFileAndACancelChangesNothing) {
  App& a = start_with_window();
  probe(a)._feed_abandon_monitor("黒竜の塔", now);
  a._refresh_abandon_status();
  // A marker text, so that any write to the status line by the cancelled run would show.
  a.status_var.set("前の表示");

  win->analyze_button->click();  // cancelled
  // Asserted, because the next checks index the first entry.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, "争奪戦を解析するログファイルを選択");
  EXPECT_EQ(
      asked[0].second,
      (Filters{{"ZolvaログHTML", "ZolvaChatLog_*.html"}, {"HTML", "*.html"}, {"すべてのファイル", "*.*"}}));
  EXPECT_EQ(a.status_var.get(), "前の表示");
  EXPECT_EQ(a.pattern_var.get(), "争奪戦検知: 1件");
  EXPECT_EQ(pane(), "22:10:00 [MAP01] 黒竜の塔");

  // The times are seconds since midnight: 22 * 3600 + 5 is 22:00:05, and adding 65 instead gives
  // 22:01:05. 8 March 2026 is a Sunday, so the date in the name is accepted.
  answer =
      prog_.write("past/ZolvaChatLog_2026_03_08.html", log_line(22 * 3600 + 5, "#ffffff", "氷の回廊に到着") +
                                                           log_line(22 * 3600 + 65, "#ffffff", "黒竜の塔へ"));
  win->analyze_button->click();
  EXPECT_EQ(a.status_var.get(),
            "争奪戦ログ解析完了: ZolvaChatLog_2026_03_08.html (全時間一致2件, 22-23時一致2件, 採用2件)");
  // The analysis replaces the record: the 22:10:00 line fed live before it is gone.
  EXPECT_EQ(pane(), "22:00:05 [MAP02] 氷の回廊に到着\n22:01:05 [MAP01] 黒竜の塔へ");
  EXPECT_EQ(win->observed_label->text().toStdString(), "検知キー: MAP02 > MAP01");
}

// The picker opens in the log folder, then where the last file was chosen;
// a new run starts from the log folder again.
TEST_F(AbandonWindowTest, ThePickerOpensInTheLogFolderThenWhereTheLastFileWasChosen) {
  start_with_window();
  win->analyze_button->click();  // cancelled
  // The message matches no keyword, and the folder is remembered all the same, because choosing
  // the file is what counts.
  answer = prog_.write("past/ZolvaChatLog_2026_03_08.html", log_line(22 * 3600 + 5, "#ffffff", "x"));
  win->analyze_button->click();
  answer.reset();
  win->analyze_button->click();
  // The second pick still opens in the log folder, since the cancelled first one gave no file to
  // remember. The third opens beside the chosen file.
  EXPECT_EQ(starts, (std::vector<fs::path>{logs, logs, prog_.path() / "past"}));

  // Ends the first run before another starts in the same test. The answer is empty by now, so the
  // click in the new run is a cancel and only its starting folder matters.
  app.reset();
  delete root.data();
  starts.clear();
  start_with_window();
  win->analyze_button->click();
  EXPECT_EQ(starts, (std::vector<fs::path>{logs}));
}

TEST_F(AbandonWindowTest, ResetButtonEmptiesTheDay) {
  App& a = start_with_window();
  probe(a)._feed_abandon_monitor("黒竜の塔", now);
  a._refresh_abandon_status();
  // No refresh is called after the click, so the button itself has to update the status line, the
  // count and the window's texts.
  win->reset_button->click();
  EXPECT_EQ(a.status_var.get(), "争奪戦パターン状態をリセットしました");
  EXPECT_EQ(a.pattern_var.get(), "争奪戦検知: 0件");
  EXPECT_EQ(pane(), "(まだ検知なし)");
  EXPECT_EQ(win->observed_label->text().toStdString(), "検知キー: (まだ検知なし)");
}

}  // namespace
}  // namespace zolva::test
