// Chat tabs: creation, remembered order and selection, dragging, renaming.
#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

#include "app/gui/app_fixture.h"
#include "support/app_probe.h"

namespace zolva::test {
namespace {

using Names = std::vector<std::string>;
// Drives the chat tabs of a started App through ticks, tab handlers and mouse events, then
// compares the captions with what was stored. An empty log comes first, the app starts on it, and
// appended lines then bring a tab for each new colour. The stored tab_order and selected_tab hold
// keys, ALL or a colour, while captions show labels. Indexes shift with each move, so a step
// depends on the order left by the one before.
constexpr const char* kDay = "ZolvaChatLog_2026_03_01.html";

class TabsTest : public AppFixture {
 protected:
  // Gives the colours one line each at seconds 1, 2 and so on, appended together, so a single tick
  // meets them in the order given.
  void lines(std::initializer_list<const char*> colours) {
    std::string bytes;
    int sec = 0;
    for (const char* c : colours) bytes += log_line(++sec, c, "m");
    append_log(kDay, bytes);
    probe(*app)._tick();
  }
};

TEST_F(TabsTest, RememberedOrderPlacesEveryTabAsItAppears) {
  write_log(kDay, "");
  App& a = start(Json{{"tab_order", {"#ffffff", "ALL"}}, {"selected_tab", "#ffffff"}});
  EXPECT_EQ(tab_captions(), (Names{"全体"}));
  // #123456 arrives first but has no remembered place, so it goes last, while #ffffff is put in
  // front of the ALL tab that was there before it.
  lines({"#123456", "#ffffff"});
  EXPECT_EQ(tab_captions(), (Names{"通常チャット", "全体", "#123456"}));
  // The remembered selection is taken up once its tab exists.
  EXPECT_EQ(a._current_selected_tab_key(), "#ffffff");
  EXPECT_EQ(stored()["selected_tab"], "#ffffff");
}

TEST_F(TabsTest, WithoutRememberedOrderTabsKeepArrivalOrderAndSelection) {
  write_log(kDay, "");
  App& a = start(Json{{"selected_tab", "#ffffff"}});
  lines({"#ff64ff", "#ffffff"});
  EXPECT_EQ(tab_captions(), (Names{"全体", "システム1", "通常チャット"}));
  // A remembered selection without a remembered order is not taken up: the #ffffff tab appears,
  // yet ALL stays selected.
  EXPECT_EQ(a._current_selected_tab_key(), "ALL");
  EXPECT_FALSE(stored().contains("selected_tab"));
}

TEST_F(TabsTest, DraggingMovesTabsAndSavesEachStep) {
  write_log(kDay, "");
  App& a = start();
  lines({"#ffffff", "#ff64ff"});
  probe(a)._on_tab_press(2);
  // The drag index has to follow the tab: #ff64ff goes from 2 to 1 here, and the next drag to 0
  // must move that same tab.
  probe(a)._on_tab_drag(1);
  EXPECT_EQ(tab_captions(), (Names{"全体", "システム1", "通常チャット"}));
  EXPECT_EQ(stored()["tab_order"], Json({"ALL", "#ff64ff", "#ffffff"}));
  probe(a)._on_tab_drag(0);
  EXPECT_EQ(stored()["tab_order"], Json({"#ff64ff", "ALL", "#ffffff"}));
  probe(a)._on_tab_drag(0);   // onto itself: nothing
  probe(a)._on_tab_drag(-1);  // off the tabs: nothing
  EXPECT_EQ(tab_captions(), (Names{"システム1", "全体", "通常チャット"}));
  a.chat_tabs.notebook->setCurrentIndex(2);
  probe(a)._on_tab_release();
  EXPECT_EQ(stored()["selected_tab"], "#ffffff");
  EXPECT_FALSE(a.chat_tabs._drag_tab_index);

  // A press off the tabs starts no drag; its release still saves.
  persist_config(Json{{"tab_order", nullptr}, {"selected_tab", nullptr}});
  // Both stored keys were just overwritten with null, so the values checked below must have been
  // written again after this press.
  probe(a)._on_tab_press(-1);
  probe(a)._on_tab_drag(1);
  probe(a)._on_tab_release();
  EXPECT_EQ(stored()["tab_order"], Json({"#ff64ff", "ALL", "#ffffff"}));
  EXPECT_EQ(stored()["selected_tab"], "#ffffff");

  // A colour that had no tab during the drag comes last.
  lines({"#c896c8"});
  EXPECT_EQ(tab_captions(), (Names{"システム1", "全体", "通常チャット", "囁き"}));
}

TEST_F(TabsTest, RenamingThroughThePrompt) {
  write_log(kDay, "");
  App& a = start();
  lines({"#123456"});
  std::optional<std::string> answer;
  std::vector<Names> asked;
  a.text_prompt = [&](const std::string& title, const std::string& prompt, const std::string& initial) {
    asked.push_back({title, prompt, initial});
    return answer;
  };

  answer = "  自作チャンネル  ";
  probe(a)._on_tab_double_click(1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (Names{"タブ名変更", "新しいタブ名を入力", "#123456"}));
  EXPECT_EQ(tab_captions(), (Names{"全体", "自作チャンネル"}));
  EXPECT_EQ(a.status_var.get(), "タブ名を変更しました");
  const Json labels = stored()["tab_labels"];
  EXPECT_EQ(labels.size(), 10u);  // the nine defaults and the new one
  EXPECT_EQ(labels["#123456"], "自作チャンネル");
  EXPECT_EQ(labels["ALL"], "全体");

  // Trimming covers the ideographic space U+3000 too, so this answer ends up empty and is refused.
  answer = " \u3000 ";
  probe(a)._on_tab_double_click(0);
  EXPECT_EQ(a.status_var.get(), "タブ名は空にできません");
  EXPECT_EQ(tab_captions()[0], "全体");

  a.status_var.set("");
  answer.reset();  // cancelled
  probe(a)._on_tab_double_click(0);
  EXPECT_EQ(a.status_var.get(), "");
  EXPECT_EQ(tab_captions()[0], "全体");

  probe(a)._on_tab_double_click(-1);  // not on a tab: no prompt
  EXPECT_EQ(asked.size(), 3u);

  answer = "A&B";  // shown as written, not as a shortcut mark
  probe(a)._on_tab_double_click(0);
  // Qt takes a lone & in a tab text for a mnemonic mark, so the raw text is read here to see it
  // doubled.
  EXPECT_EQ(a.chat_tabs.notebook->tabText(0).toStdString(), "A&&B");
}

// The handlers hear the notebook's own mouse events.
TEST_F(TabsTest, MouseOnTheTabRowDragsAndRenames) {
  write_log(kDay, "");
  App& a = start();
  lines({"#ffffff", "#ff64ff"});
  a.root->show();
  QApplication::processEvents();
  QTabBar* bar = a.chat_tabs.notebook->tabBar();
  auto send = [&](QEvent::Type type, int tab, Qt::MouseButtons buttons) {
    const QPointF at = bar->tabRect(tab).center();
    QMouseEvent e(type, at, bar->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
  };
  // One move from tab 2 to tab 0 shifts the others along: ALL, #ffffff, #ff64ff becomes #ff64ff,
  // ALL, #ffffff, whereas a swap would leave ALL last.
  send(QEvent::MouseButtonPress, 2, Qt::LeftButton);
  send(QEvent::MouseMove, 0, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 0, Qt::NoButton);
  EXPECT_EQ(tab_captions(), (Names{"システム1", "全体", "通常チャット"}));
  EXPECT_EQ(stored()["tab_order"], Json({"#ff64ff", "ALL", "#ffffff"}));

  a.text_prompt = [](const std::string&, const std::string&, const std::string&) {
    return std::optional<std::string>("白");
  };
  send(QEvent::MouseButtonDblClick, 2, Qt::LeftButton);
  EXPECT_EQ(tab_captions()[2], "白");
}

TEST_F(TabsTest, SelectingATabIsRemembered) {
  write_log(kDay, "");
  App& a = start();
  lines({"#f7b73c"});
  a.chat_tabs.notebook->setCurrentIndex(1);
  EXPECT_EQ(a.chat_tabs._preferred_selected_tab, "#f7b73c");
  EXPECT_EQ(stored()["selected_tab"], "#f7b73c");
}

// "表示リセット" takes every colour tab away and brings them back with the
// day's lines: the tab the player had chosen is chosen again, and taking it
// away never stores a neighbour as the choice.
TEST_F(TabsTest, ARedisplayKeepsTheChosenTab) {
  write_log(kDay, "");
  App& a = start(Json{{"tab_order", {"ALL", "#f7b73c", "#ffffff"}}});
  lines({"#f7b73c", "#ffffff"});
  a.chat_tabs.notebook->setCurrentIndex(2);
  ASSERT_EQ(stored()["selected_tab"], "#ffffff");

  probe(a)._reset_display();
  EXPECT_EQ(stored()["selected_tab"], "#ffffff");
  EXPECT_EQ(a._current_selected_tab_key(), "#ffffff");
}

}  // namespace
}  // namespace zolva::test
