// Find in chat (Ctrl+F) and keyword alerts in the main window, driven by key
// presses and clicks as a player makes them.
#include "app/gui/find_bar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <chrono>
#include <thread>

#include "app/gui/app_fixture.h"
#include "app/gui/chat_finder.h"
#include "app/gui/keyword_popup.h"
#include "app/gui/top_area.h"
#include "desktop/wav_volume.h"
#include "support/app_probe.h"
#include "support/notify_sound.h"

namespace zolva::test {
namespace {

using Strings = std::vector<std::string>;

constexpr const char* kDay = "ZolvaChatLog_2026_03_01.html";

// A pane's highlights in view: "alert_line:<line>", "alert_word:<word>",
// "find_hit:<text>" or "find_current:<text>". A pane whose tab is hidden
// fills as it is shown: flushed, it shows what it would then.
Strings highlights(TabText* pane) {
  pane->flush();
  Strings out;
  for (const QTextEdit::ExtraSelection& s : pane->extraSelections()) {
    const std::string kind = s.format.property(TabText::HIGHLIGHT_KIND).toString().toStdString();
    const QString text = kind == "alert_line" ? s.cursor.block().text() : s.cursor.selectedText();
    out.push_back(kind + ":" + text.toStdString());
  }
  return out;
}

// The line at the top of the pane's view.
QString top_line(TabText* pane) { return pane->cursorForPosition(QPoint(2, 2)).block().text(); }

Strings find_highlights(TabText* pane) {
  Strings out;
  for (const std::string& h : highlights(pane))
    if (h.starts_with("find_")) out.push_back(h);
  return out;
}

class FindBarTest : public AppFixture {
 protected:
  // The main window on screen and active, so that its shortcuts answer.
  App& start_shown(Json cfg = Json::object()) {
    App& a = start(std::move(cfg));
    root->resize(1200, 760);
    root->show();
    root->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(root));
    return a;
  }
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : root.data();
    QTest::keyClick(target, static_cast<Qt::Key>(k), mods);
  }
  std::string count() const { return app->find_bar->count_label->text().toStdString(); }
  void select_tab(const std::string& key) {
    app->chat_tabs.notebook->setCurrentWidget(app->chat_tabs.tab_frames.at(key));
  }
};

TEST_F(FindBarTest, CtrlFOpensTypingCountsEnterMovesEscapeCloses) {
  write_log(kDay, log_line(1, "#ffffff", "ボス戦 ＢＯＳＳ 開始") + log_line(2, "#ff64ff", "nothing") +
                      log_line(3, "#ffffff", "boss down") + log_line(4, "#c896c8", "whisper: Boss?"));
  App& a = start_shown();
  probe(a)._tick();
  TabText* all = a.chat_tabs.tabs.at("ALL");
  ASSERT_TRUE(a.find_bar->isHidden());

  key(Qt::Key_F, Qt::ControlModifier);
  ASSERT_FALSE(a.find_bar->isHidden());
  EXPECT_EQ(QApplication::focusWidget(), a.find_bar->field);
  QTest::keyClicks(a.find_bar->field, QStringLiteral("boss"));
  // The newest match is current: the pane shows the end.
  EXPECT_EQ(count(), "3/3");
  EXPECT_EQ(find_highlights(all), (Strings{"find_hit:ＢＯＳＳ", "find_hit:boss", "find_current:Boss"}));

  key(Qt::Key_Return);
  EXPECT_EQ(count(), "1/3");  // round to the oldest
  EXPECT_EQ(find_highlights(all), (Strings{"find_current:ＢＯＳＳ", "find_hit:boss", "find_hit:Boss"}));
  key(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(count(), "3/3");
  key(Qt::Key_F3);
  EXPECT_EQ(count(), "1/3");
  key(Qt::Key_F3, Qt::ShiftModifier);
  key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(count(), "2/3");
  QTest::mouseClick(a.find_bar->next_button, Qt::LeftButton);
  EXPECT_EQ(count(), "3/3");

  // Another tab is searched at once; the one left keeps no highlights.
  select_tab("#c896c8");
  EXPECT_EQ(count(), "1/1");
  EXPECT_EQ(find_highlights(a.chat_tabs.tabs.at("#c896c8")), (Strings{"find_current:Boss"}));
  EXPECT_TRUE(find_highlights(all).empty());
  QTest::keyClicks(a.find_bar->field, QStringLiteral("x"));
  EXPECT_EQ(count(), "0/0");

  key(Qt::Key_Escape);
  EXPECT_TRUE(a.find_bar->isHidden());
  EXPECT_FALSE(a._chat_finder->is_open());
  EXPECT_TRUE(find_highlights(a.chat_tabs.tabs.at("#c896c8")).empty());
  EXPECT_FALSE(a.chat_tabs.tabs.at("#c896c8")->holds_view());
  // Ctrl+F opens it again on the same words.
  key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(a.find_bar->query(), "bossx");
  EXPECT_EQ(count(), "0/0");
}

TEST_F(FindBarTest, OldLinesFallingOffKeepTheCountAndTheViewStill) {
  std::string day;
  for (int i = 0; i < 4000; ++i)
    day += log_line(i, "#ffffff", (i % 100 == 0 ? "boss " : "line ") + std::to_string(i));
  write_log(kDay, day);
  App& a = start_shown();
  probe(a)._tick();
  TabText* all = a.chat_tabs.tabs.at("ALL");
  probe(a)._open_find_bar();
  a.find_bar->field->setText(QStringLiteral("BOSS"));
  ASSERT_EQ(count(), "40/40");
  for (int i = 0; i < 30; ++i) probe(a)._find_previous();
  ASSERT_EQ(count(), "10/40");  // "boss 900"
  const FindHit current = *a._chat_finder->find().current_hit();
  const QString top = top_line(all);
  EXPECT_EQ(find_highlights(all), (Strings{"find_current:boss"}));
  EXPECT_LT(all->verticalScrollBar()->value(), all->verticalScrollBar()->maximum());

  // A tick pushes 250 lines off the front: "boss 0" to "boss 200" go.
  std::string more;
  for (int i = 4000; i < 4250; ++i) more += log_line(i, "#ffffff", "later " + std::to_string(i));
  append_log(kDay, more);
  probe(a)._tick();
  EXPECT_EQ(count(), "7/37");
  EXPECT_EQ(*a._chat_finder->find().current_hit(), current);
  EXPECT_EQ(top_line(all), top);  // the pane did not jump

  // New matches are counted as they come, still without moving the view.
  append_log(kDay, log_line(4300, "#ffffff", "boss again"));
  probe(a)._tick();
  EXPECT_EQ(count(), "7/38");
  EXPECT_EQ(top_line(all), top);

  // Closing lets the pane follow the end again.
  probe(a)._close_find_bar();
  EXPECT_EQ(all->verticalScrollBar()->value(), all->verticalScrollBar()->maximum());
  EXPECT_TRUE(find_highlights(all).empty());
}

TEST_F(FindBarTest, ALineOfThousandsOfMatchesIsCountedWholeAndHighlightedInBounds) {
  std::string ab;
  for (int i = 0; i < 30000; ++i) ab += "ab ";
  write_log(kDay, log_line(1, "#ffffff", "Grimm: " + ab) + log_line(2, "#ffffff", "zzz"));
  App& a = start_shown();
  probe(a)._tick();
  TabText* all = a.chat_tabs.tabs.at("ALL");
  probe(a)._open_find_bar();
  a.find_bar->field->setText(QStringLiteral("a"));
  // Every match that the pane shows is counted; the long row shows its head.
  const std::size_t matches = a._chat_finder->find().count();
  EXPECT_GT(matches, TabText::MAX_SPANS_PER_LINE * 4);
  EXPECT_LT(matches, 4096u);
  EXPECT_EQ(count(), std::to_string(matches) + "/" + std::to_string(matches));
  EXPECT_LE(find_highlights(all).size(), TabText::MAX_SPANS_PER_LINE + 2);
  // The current match is drawn wherever it stands on the long row.
  probe(a)._find_previous();
  probe(a)._find_previous();
  const Strings shown = find_highlights(all);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "find_current:a"), 1);
  EXPECT_LE(shown.size(), TabText::MAX_SPANS_PER_LINE + 2);
  // New lines keep coming while the bar stays open.
  append_log(kDay, log_line(3, "#ffffff", "Grimm: " + ab));
  probe(a)._tick();
  EXPECT_EQ(a._chat_finder->find().count(), 2 * matches);
}

// A backlog longer than a pane keeps, with the find bar first opened after
// it on a tab that was hidden: the matches are those of the lines it keeps.
TEST_F(FindBarTest, OpenedAfterABacklogOnAHiddenTabFindsTheKeptLinesMatches) {
  std::string day;
  for (int i = 0; i < 9000; ++i) {
    const bool boss = i % 10 == 0;
    day += log_line(i, i % 2 ? "#ffffff" : "#ff64ff", boss ? "ＢＯＳＳ " + std::to_string(i) : "talk");
  }
  write_log(kDay, day);
  App& a = start_shown();
  probe(a)._tick();
  select_tab("#ff64ff");  // 4500 lines came; of the 4000 kept (1000 to 8998) 800 name the boss
  key(Qt::Key_F, Qt::ControlModifier);
  ASSERT_FALSE(a.find_bar->isHidden());
  QTest::keyClicks(a.find_bar->field, QStringLiteral("boss"));
  EXPECT_EQ(count(), "800/800");
  EXPECT_EQ(find_highlights(a.chat_tabs.tabs.at("#ff64ff")).back(), "find_current:ＢＯＳＳ");
  select_tab("ALL");  // the last 4000 of all, 5000 to 8999: 400
  EXPECT_EQ(count(), "400/400");
}

TEST_F(FindBarTest, ClosedBarTakesNoRoomAndFoldingTheChatClosesIt) {
  write_log(kDay, log_line(1, "#ffffff", "boss"));
  App& a = start_shown();
  probe(a)._tick();
  QApplication::processEvents();
  const QRect closed = a.chat_tabs.notebook->geometry();
  EXPECT_EQ(closed.bottom(), a.chat_tabs.notebook->parentWidget()->rect().bottom());
  probe(a)._open_find_bar();
  QApplication::processEvents();
  EXPECT_LT(a.chat_tabs.notebook->geometry().height(), closed.height());
  probe(a)._close_find_bar();
  QApplication::processEvents();
  EXPECT_EQ(a.chat_tabs.notebook->geometry(), closed);

  probe(a)._open_find_bar();
  a.chat_collapsed_var.set(true);
  probe(a)._apply_chat_collapsed(false);
  EXPECT_TRUE(a.find_bar->isHidden());
  QApplication::processEvents();
  EXPECT_FALSE(a._chat_finder->is_open());
  probe(a)._open_find_bar();  // nothing to search while folded
  EXPECT_TRUE(a.find_bar->isHidden());
}

// ---- Keyword alerts

class AlertTest : public FindBarTest {
 protected:
  void lines(std::initializer_list<std::pair<const char*, const char*>> colour_and_text, int sec) {
    std::string bytes;
    for (const auto& [colour, text] : colour_and_text) bytes += log_line(sec++, colour, text);
    append_log(kDay, bytes);
  }
};

TEST_F(AlertTest, WordsHighlightEveryPaneAndSoundOncePerTickNeverAtCatchUp) {
  prog_.write("resources/0080.wav", tiny_wav());
  write_log(kDay, log_line(1, "#ffffff", "ﾄﾞﾗｺﾞﾝ出現") + log_line(2, "#ffffff", "quiet"));
  // Every colour switch off: the words sound in any colour. A bad entry is
  // skipped.
  App& a = start_shown(Json{{"alert_keywords", Json::array({"ドラゴン", 5, "紅葉"})}, {"sound_volume", 0.5}});
  EXPECT_EQ(a.alert_keywords, (Strings{"ドラゴン", "紅葉"}));
  probe(a)._tick();
  const Strings alerted{"alert_line:[ 0時 0分 1秒 ] ﾄﾞﾗｺﾞﾝ出現", "alert_word:ﾄﾞﾗｺﾞﾝ"};
  EXPECT_EQ(highlights(a.chat_tabs.tabs.at("ALL")), alerted);
  EXPECT_EQ(highlights(a.chat_tabs.tabs.at("#ffffff")), alerted);
  EXPECT_TRUE(desktop->played().empty());  // the first tick's catch-up is quiet

  lines({{"#ff64ff", "ドラゴン討伐"}, {"#123456", "DRAGON? no: ドラゴン"}, {"#c896c8", "紅葉: hi"}}, 10);
  probe(a)._tick();
  ASSERT_TRUE(desktop->wait_played(1));
  ASSERT_TRUE(settles(a.desktop_panel._notify_sound_busy));
  EXPECT_EQ(desktop->played(), Strings{scale_wav_volume(tiny_wav(), 0.5)});
  EXPECT_EQ(highlights(a.chat_tabs.tabs.at("#123456")),
            (Strings{"alert_line:[ 0時 0分 11秒 ] DRAGON? no: ドラゴン", "alert_word:ドラゴン"}));

  // A line without words is silent.
  lines({{"#ffffff", "just talk"}}, 20);
  probe(a)._tick();
  probe(a)._reset_display();  // the redisplay shows the words again, silently
  EXPECT_EQ(highlights(a.chat_tabs.tabs.at("ALL")).size(), 8u);
  lines({{"#ffffff", "紅葉 again"}}, 30);
  probe(a)._tick();
  ASSERT_TRUE(desktop->wait_played(2));
  ASSERT_TRUE(settles(a.desktop_panel._notify_sound_busy));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(desktop->played().size(), 2u);
}

// "表示リセット" clicked while alerted lines are in view: the emptied panes
// dropped their highlights in the middle of the clear and the viewer later
// crashed on the freed memory. The earlier test redisplays a pane too short
// to scroll, where the clear moves no scroll bar and nothing was dropped.
TEST_F(AlertTest, RedisplayWithAlertedLinesInViewShowsThemAgain) {
  std::string day;
  for (int i = 0; i < 300; ++i)
    day += log_line(i, i % 2 ? "#ffffff" : "#ff64ff", i % 7 ? "talk " + std::to_string(i) : "Grimm: hi");
  write_log(kDay, day);
  App& a = start_shown(Json{{"alert_keywords", Json::array({"grimm"})}});
  probe(a)._tick();
  QCoreApplication::processEvents();
  TabText* all = a.chat_tabs.tabs.at("ALL");
  ASSERT_GT(all->verticalScrollBar()->value(), 0);
  ASSERT_FALSE(highlights(all).empty());

  for (int round = 0; round < 2; ++round) {
    QTest::mouseClick(a.top_area->reset_button, Qt::LeftButton);
    EXPECT_EQ(a.status_var.get(), "当日分ログを高速再表示しました");
    QCoreApplication::processEvents();  // the relayout the new tabs asked for
  }
  lines({{"#ffffff", "Grimm again"}}, 400);
  probe(a)._tick();
  QCoreApplication::processEvents();
  for (TabText* pane : {a.chat_tabs.tabs.at("ALL"), a.chat_tabs.tabs.at("#ffffff")}) {
    const Strings marks = highlights(pane);
    ASSERT_GE(marks.size(), 2u);
    EXPECT_EQ(marks[marks.size() - 2], "alert_line:[ 0時 6分 40秒 ] Grimm again");
    EXPECT_EQ(marks.back(), "alert_word:Grimm");
  }
}

TEST_F(AlertTest, WordsAreAddedFromTheBarAndRemovedFromTheList) {
  write_log(kDay, log_line(1, "#ffffff", "紅葉: こんにちは") + log_line(2, "#ffffff", "ソラ: やあ"));
  // A stored value of the wrong type reads as no words and is replaced on the
  // first edit; the rest of the file stays.
  const Json cfg{{"alert_keywords", "紅葉"}, {"hand_edited", 1}};
  save_config(cfg);
  App& a = start_shown(cfg);
  EXPECT_TRUE(a.alert_keywords.empty());
  probe(a)._tick();
  TabText* all = a.chat_tabs.tabs.at("ALL");
  EXPECT_TRUE(highlights(all).empty());
  EXPECT_FALSE(a.find_bar->add_keyword_button->isEnabled());

  key(Qt::Key_F, Qt::ControlModifier);
  a.find_bar->field->insert(QStringLiteral("紅葉"));  // as an input method commits it
  QTest::mouseClick(a.find_bar->add_keyword_button, Qt::LeftButton);
  EXPECT_EQ(a.status_var.get(), "通知ワードに追加しました: 紅葉");
  EXPECT_EQ(stored()["alert_keywords"], Json::array({"紅葉"}));
  EXPECT_EQ(stored()["hand_edited"], 1);
  EXPECT_EQ(a.find_bar->keywords_button->text(), QStringLiteral("通知ワード (1)"));
  // Lines already shown take the highlight at once.
  EXPECT_EQ(highlights(all),
            (Strings{"alert_line:[ 0時 0分 1秒 ] 紅葉: こんにちは", "alert_word:紅葉", "find_current:紅葉"}));
  QTest::mouseClick(a.find_bar->add_keyword_button, Qt::LeftButton);
  EXPECT_EQ(a.status_var.get(), "通知ワードに登録済みです: 紅葉");

  // The list: add another word there, then remove the first.
  QTest::mouseClick(a.find_bar->keywords_button, Qt::LeftButton);
  KeywordPopup* popup = a.find_bar->keyword_popup;
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->word_field->text(), QStringLiteral("紅葉"));
  popup->word_field->setText(QStringLiteral("ｿﾗ"));
  QTest::mouseClick(popup->add_button, Qt::LeftButton);
  ASSERT_EQ(popup->list->count(), 2);
  EXPECT_EQ(stored()["alert_keywords"], Json::array({"紅葉", "ｿﾗ"}));
  EXPECT_FALSE(popup->remove_button->isEnabled());
  popup->list->setCurrentRow(0);
  QTest::mouseClick(popup->remove_button, Qt::LeftButton);
  EXPECT_EQ(a.status_var.get(), "通知ワードから削除しました: 紅葉");
  EXPECT_EQ(stored()["alert_keywords"], Json::array({"ｿﾗ"}));
  EXPECT_EQ(popup->list->count(), 1);
  EXPECT_EQ(popup->list->item(0)->text(), QStringLiteral("ｿﾗ"));
  probe(a)._close_find_bar();
  EXPECT_EQ(highlights(all), (Strings{"alert_line:[ 0時 0分 2秒 ] ソラ: やあ", "alert_word:ソラ"}));
}

}  // namespace
}  // namespace zolva::test
