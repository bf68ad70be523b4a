// The tasks overlay through the application object: what it draws, when it
// draws again, scrolling, and the window state of both task windows.
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QWheelEvent>
#include <cstdlib>
#include <functional>
#include <optional>

#include "support/app_probe.h"
#include "tasks/gui/task_windows_fixture.h"

namespace zolva::test {
namespace {

using Ids = std::vector<std::string>;

// Reading through these helpers can open the overlay, because they all go through tasks_overlay().
// A test that counts redraws or checks what a restart restores must therefore know when the first
// such read happens.
class TasksOverlayTest : public TaskWindowsFixture {
 protected:
  // Ask for the section again after the window was closed or the application restarted; a
  // reference kept from before belongs to the old window.
  const TasksOverlayWindow::Section& sec(TaskSection s) { return tasks_overlay().section(s); }
  std::vector<TasksOverlayLine> lines(TaskSection s) { return sec(s).lines->lines(); }
  Ids titles(TaskSection s) {
    Ids out;
    for (const auto& l : lines(s)) out.push_back(l.title);
    return out;
  }
  // The counters only make sense as differences or right after opening, so callers read them
  // before and after a step. The first number is 進行中, the second 完了.
  std::pair<int, int> redraws() {
    return {sec(TaskSection::in_progress).redraws, sec(TaskSection::completed).redraws};
  }
  // The event goes straight to `target`, at its centre unless `where` is given in the target's own
  // coordinates. The delta is in Qt's eighths of a degree, where 120 is one notch and a negative
  // value turns towards the user.
  void wheel(QWidget* target, int delta, std::optional<QPoint> where = std::nullopt) {
    const QPointF at = where ? QPointF(*where) : QPointF(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
  }
};

TEST_F(TasksOverlayTest, ShowsTheCharacterAndOneLinePerTaskInItsTab) {
  start_with(Json::array({task_rule("boss", "ボス", 3, "daily", "#ffd6a5"),
                          task_rule("club", "クラブ", 2, "weekly", "#5a4fcf"),
                          task_rule("login", "ログイン", 1, "daily", "#caffbf")}));
  // The message is counted before the overlay exists, so the window must pick up earlier progress
  // when it opens. ボス brings boss to 1/3, ログイン finishes login at 1/1, and club stays at 0/2.
  probe(*app)._apply_task_rules_from_message("ボス ログイン");
  TasksOverlayWindow& t = tasks_overlay();
  EXPECT_EQ(t.windowTitle().toStdString(), "課題追跡画面");
  EXPECT_EQ(t.size(), QSize(310, 560));
  EXPECT_EQ(t.notebook->tabText(0).toStdString(), "進行中");
  EXPECT_EQ(t.notebook->tabText(1).toStdString(), "完了");
  // Each tab holds at least one task here, so neither may show its empty text. isHidden() reads
  // the label's own state and so also works for the tab that is not in front, where isVisible()
  // would be false anyway.
  for (TaskSection s : TASK_SECTIONS) {
    EXPECT_EQ(sec(s).header->text().toStdString(), "対象: Alice");
    EXPECT_TRUE(sec(s).header->font().bold());
    EXPECT_EQ(sec(s).header->font().pointSize(), 10);
    EXPECT_TRUE(sec(s).empty->isHidden());
  }
  const std::vector<TasksOverlayLine> open = lines(TaskSection::in_progress);
  ASSERT_EQ(open.size(), 2u);
  // The last two colours follow the tab and not the rule: boss and club have different rule
  // colours but share this pair, while the completed login line has another.
  EXPECT_EQ(open[0], (TasksOverlayLine{"boss", "日", "T boss", "1/3", "#ffd6a5", "#fff3ad", "#ffffff"}));
  EXPECT_EQ(open[1], (TasksOverlayLine{"club", "週", "T club", "0/2", "#5a4fcf", "#fff3ad", "#ffffff"}));
  EXPECT_EQ(
      lines(TaskSection::completed),
      (std::vector<TasksOverlayLine>{{"login", "日", "T login", "1/1", "#caffbf", "#cfc8dc", "#d4cde0"}}));
}

TEST_F(TasksOverlayTest, EmptyTabsSayTheyAreEmpty) {
  start_with(Json::array());
  for (TaskSection s : TASK_SECTIONS) {
    EXPECT_FALSE(sec(s).empty->isHidden());
    EXPECT_EQ(sec(s).empty->text().toStdString(), task_section_empty_text(s));
    EXPECT_EQ(sec(s).lines->count(), 0);
  }
  // The loop compares with task_section_empty_text(), so a change of wording there would pass
  // unnoticed. The literal texts pin it down.
  EXPECT_EQ(sec(TaskSection::in_progress).empty->text().toStdString(), "進行中の課題はありません");
  EXPECT_EQ(sec(TaskSection::completed).empty->text().toStdString(), "完了課題はありません");
}

// A tab is drawn again only when what it shows changed; opening forces both.
TEST_F(TasksOverlayTest, ATabIsRedrawnOnlyWhenItsSignatureChanged) {
  // The log exists and one tick has run before the window opens, so the steps below start from a
  // settled state.
  write_log("ZolvaChatLog_2026_03_01.html", log_line(1, "#ffffff", "start"));
  start_with(Json::array({task_rule("a", "あ", 3), task_rule("b", "い", 1), task_rule("c", "う", 2)}));
  probe(*app)._tick();
  // Task b has a target of 1, so it is completed before the window opens. Both tabs then have
  // content, and opening draws each of them once.
  probe(*app)._apply_task_rules_from_message("い");
  tasks_overlay();
  EXPECT_EQ(redraws(), std::make_pair(1, 1));

  struct Step {
    const char* what;
    std::function<void()> run;
    std::pair<int, int> more;  // redraws of (進行中, 完了)
  };
  // The change goes directly to the book, so the helper has to ask for the refresh itself. It
  // works on a copy and stores that, because update_task_rule takes a whole rule.
  auto edit = [this](const std::string& id, const std::function<void(TaskRule&)>& change) {
    TaskRule r = *app->task_panel.task_book.find_task_rule(id);
    change(r);
    app->task_panel.task_book.update_task_rule(id, r);
    app->_refresh_tasks_tree();
  };
  // Messages arrive here by way of the log and a tick, as they would in use. Inside this lambda
  // `sec` is the number handed to log_line and hides the fixture's sec().
  auto say = [this](int sec, const std::string& message) {
    append_log("ZolvaChatLog_2026_03_01.html", log_line(sec, "#ffffff", message));
    probe(*app)._tick();
  };
  // The steps build on each other, so their order matters. After "あ う" task a is at 1/3 and c at
  // 1/2, two counts but one redraw. A keyword is not drawn, so changing it costs nothing. The
  // later "う" takes c to 2/2, which moves it between the tabs and redraws both. Bob has a
  // different header and no counts, so both change again.
  const Step steps[] = {
      {"a tick without news", [&] { say(2, "雑談"); }, {0, 0}},
      {"a character scan", [&] { app->_refresh_tasks_character_label(); }, {0, 0}},
      {"two counts", [&] { say(3, "あ う"); }, {1, 0}},
      {"a count of a task at its target", [&] { say(4, "い"); }, {0, 0}},
      {"a new keyword", [&] { edit("a", [](TaskRule& r) { r.keyword = "え"; }); }, {0, 0}},
      {"a new title in 完了", [&] { edit("b", [](TaskRule& r) { r.title = "新"; }); }, {0, 1}},
      {"a new colour in 進行中", [&] { edit("c", [](TaskRule& r) { r.color = "#000000"; }); }, {1, 0}},
      {"a task completed", [&] { say(5, "う"); }, {1, 1}},
      {"another character", [&] { who = "Bob", app->_refresh_tasks_character_label(); }, {1, 1}},
      {"opened again", [&] { probe(*app)._open_tasks_overlay_window(); }, {1, 1}},
  };
  for (const Step& s : steps) {
    const auto before = redraws();
    s.run();
    // Comparing with the counts from just before the step keeps a wrong number in one step from
    // failing all the later ones.
    EXPECT_EQ(redraws(), std::make_pair(before.first + s.more.first, before.second + s.more.second))
        << s.what;
  }
}

TEST_F(TasksOverlayTest, FollowsTheCharacterAndANewDay) {
  start_with(Json::array({task_rule("d", "日", 1), task_rule("w", "週", 1, "weekly")}));
  probe(*app)._apply_task_rules_from_message("日 週");
  EXPECT_EQ(titles(TaskSection::completed), (Ids{"T d", "T w"}));
  // Changing `who` alters only what the character hook answers; the windows learn of it through
  // the refresh call that follows. Alice's two completed tasks are open for Bob because progress
  // is kept per character.
  who = "Bob";
  app->_refresh_tasks_character_label();
  EXPECT_EQ(sec(TaskSection::in_progress).header->text().toStdString(), "対象: Bob");
  EXPECT_EQ(titles(TaskSection::in_progress), (Ids{"T d", "T w"}));
  EXPECT_FALSE(sec(TaskSection::completed).empty->isHidden());

  who = "Alice";
  app->_refresh_tasks_character_label();
  // The last field is the weekday with Monday as 0, and it has to be set by hand to agree with the
  // date.
  now = {2026, 3, 2, 0, 0, 5, 0};  // Monday: a new day and a new week
  probe(*app)._refresh_task_period_if_needed();
  EXPECT_EQ(titles(TaskSection::in_progress), (Ids{"T d", "T w"}));
  now = {2026, 3, 2, 0, 0, 9, 0};
  probe(*app)._apply_task_rules_from_message("週");
  // The daily period is now March 3, but the weekly one still starts on Monday, March 2. The count
  // made on Monday therefore keeps w completed while d opens again.
  now = {2026, 3, 3, 0, 0, 5, 1};  // Tuesday: only the day is new
  probe(*app)._refresh_task_period_if_needed();
  EXPECT_EQ(titles(TaskSection::in_progress), (Ids{"T d"}));
  EXPECT_EQ(titles(TaskSection::completed), (Ids{"T w"}));
}

TEST_F(TasksOverlayTest, ARedrawKeepsTheScrollPosition) {
  Json rules = Json::array();
  // Eighty lines are enough to overflow the tab. The target of 2 lets a first count change a line
  // without moving it out. The brackets keep keywords apart: without them a message with 70 would
  // also match the rules for 7 and 0.
  for (int i = 0; i < 80; ++i)
    rules.push_back(task_rule("r" + std::to_string(i), "<" + std::to_string(i) + ">", 2));
  start_with(rules);
  tasks_overlay();
  // The scroll bar has no useful range until the pending layout events have run.
  QApplication::processEvents();
  QScrollBar* bar = sec(TaskSection::in_progress).canvas->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum() / 2);
  // This is the top of the view as a share of the whole content height. With a maximum of 2000 and
  // a page of 500, a value of 1000 gives 0.4; if the content then shrinks to 2400, the expected
  // value is 960.
  const double fraction = static_cast<double>(bar->value()) / (bar->maximum() + bar->pageStep());
  const int line_height = sec(TaskSection::in_progress).lines->line_rect(0).height();

  probe(*app)._apply_task_rules_from_message("<3>");  // a count: the same lines
  EXPECT_EQ(bar->value(), bar->maximum() / 2);
  // The first message takes the three tasks to 1/2 and the second to 2/2, so 80 lines become 77.
  // Task r3 was counted once and stays.
  probe(*app)._apply_task_rules_from_message("<5> <6> <70>");
  probe(*app)._apply_task_rules_from_message("<5> <6> <70>");  // three lines leave the tab
  EXPECT_EQ(sec(TaskSection::in_progress).lines->count(), 77);
  const int expected = static_cast<int>(fraction * (bar->maximum() + bar->pageStep()));
  // One line of tolerance allows for rounding while still catching a jump to the top.
  EXPECT_LE(std::abs(bar->value() - expected), line_height);
}

TEST_F(TasksOverlayTest, TheWheelScrollsTheCanvasInTenthsButNotOverTheLines) {
  // Units are whole notches of 120 with the sign turned round, cut towards zero: 119 and -119 both
  // give 0, and 360 gives -3.
  const struct { int delta, units; } units[] = {{120, -1}, {-240, 2}, {119, 0}, {-119, 0}, {360, -3}};
  for (const auto& u : units) EXPECT_EQ(TasksOverlayCanvas::wheel_units(u.delta), u.units) << u.delta;

  Json rules = Json::array();
  for (int i = 0; i < 60; ++i)
    rules.push_back(task_rule("r" + std::to_string(i), "k" + std::to_string(i), 2));
  start_with(rules);
  tasks_overlay();
  QApplication::processEvents();
  const auto& s = sec(TaskSection::in_progress);
  QScrollBar* bar = s.canvas->verticalScrollBar();
  // One unit is a tenth of the visible height, so the expected positions follow the viewport and
  // not a fixed pixel count.
  const int unit = s.canvas->viewport()->height() / 10;
  // The position goes from 0 to 2 units, back to 1 with the upward notch, and stays there for a
  // delta of 100, which is less than a notch.
  wheel(s.body, -240);
  EXPECT_EQ(bar->value(), 2 * unit);
  wheel(s.canvas->viewport(), 120);
  EXPECT_EQ(bar->value(), unit);
  wheel(s.body, 100);
  EXPECT_EQ(bar->value(), unit);
  // Between two lines the wheel scrolls; on a line or the header it does not.
  const QRect third = s.lines->line_rect(3);
  // QRect::bottom() is the last pixel row inside the line, so two more rows down lies in the gap
  // below it. A gap narrower than that would break this check.
  wheel(s.lines, -120, QPoint(third.center().x(), third.bottom() + 2));
  EXPECT_EQ(bar->value(), 2 * unit);
  // Both events turn the same way, so one check after them is enough: they cannot cancel each
  // other out.
  wheel(s.lines, -240, third.center());
  wheel(s.header, -240);
  EXPECT_EQ(bar->value(), 2 * unit);
}

TEST_F(TasksOverlayTest, LongTitlesAreCutWithTheWholeTitleInTheTooltip) {
  const std::string title = "北の砦で素材集め（クラブ倉庫に納品する分も忘れずに数えておくこと）";
  // The first rule is written out because task_rule() would make its title from the id. It gives
  // no type, target or colour and must still appear as a line.
  start_with(Json::array({{{"id", "long"}, {"title", title}, {"keyword", "k"}}, task_rule("s", "s", 1)}));
  tasks_overlay();
  QApplication::processEvents();
  const TasksOverlayLines* shown = sec(TaskSection::in_progress).lines;
  // The character 0x2026 is the ellipsis, which shows that the title was cut. The short second
  // title below has to stay whole.
  EXPECT_TRUE(shown->shown_title(0).endsWith(QChar(0x2026)));
  const QPoint on_first = shown->line_rect(0).center();
  QHelpEvent help(QEvent::ToolTip, on_first, shown->mapToGlobal(on_first));
  // The tooltip event is sent by hand at the first line, so the test needs no hovering and no
  // delay. The cast is there because the section is read through a const reference.
  QApplication::sendEvent(const_cast<TasksOverlayLines*>(shown), &help);
  EXPECT_EQ(QToolTip::text().toStdString(), title);
  // A long title must be cut to fit and may not push the lines wider than the window.
  EXPECT_LE(shown->width(), tasks_overlay().width());
  EXPECT_EQ(shown->shown_title(1).toStdString(), "T s");
}

// Opening and closing store the show keys and the geometry; a shutdown with
// the windows open keeps them for the next start, which reopens them there.
TEST_F(TasksOverlayTest, BothWindowsRememberBeingOpenAndWhereAcrossARestart) {
  start_with(Json::array({task_rule("a", "あ", 3)}));
  struct Win {
    const char* show_key;
    const char* geometry_key;
    // `open` can be called repeatedly, since manager() and tasks_overlay() return the existing
    // window if there is one. `geometry` is both what the test applies and what it expects back.
    std::function<QWidget*()> open;
    std::function<void()> close;
    std::string geometry;
  };
  Win wins[] = {
      {"show_tasks_window", "tasks_window_geometry", [&] { return &manager(); },
       [&] { probe(*app)._close_tasks_window(); }, "780x480+10+30"},  // within the 800x600 offscreen screen
      {"show_tasks_overlay_window", "tasks_overlay_window_geometry", [&] { return &tasks_overlay(); },
       [&] { probe(*app)._close_tasks_overlay_window(); }, "300x400+500+60"},
  };
  for (Win& w : wins) {
    SCOPED_TRACE(w.show_key);
    QWidget* win = w.open();
    EXPECT_EQ(stored()[w.show_key], true);
    // The geometry is applied while the window is open and checked in the configuration after
    // closing. Reopening must then give the same text, and the overlay's differs from its default
    // size of 310x560.
    App::_apply_geometry_text(win, w.geometry);
    w.close();
    EXPECT_EQ(stored()[w.show_key], false);
    EXPECT_EQ(stored()[w.geometry_key], w.geometry);
    w.open();
    EXPECT_EQ(App::_window_geometry_text(w.open()), w.geometry);
  }
  // A shutdown destroys the windows as a close does, but it must leave the show keys true; a close
  // by the user sets them to false.
  app->_on_close();
  for (const Win& w : wins) EXPECT_EQ(stored()[w.show_key], true) << w.show_key;
  EXPECT_FALSE(app->task_panel.tasks_win);
  EXPECT_FALSE(app->task_panel.tasks_overlay_win);

  // Use app.reset() and not restart() here, because restart() also removes the configuration file
  // whose keys are being tested.
  app.reset();
  start_with(Json::array({task_rule("a", "あ", 3)}));
  probe(*app)._restore_aux_window_visibility(stored());
  // The probe is asked directly because manager() and tasks_overlay() would open a missing window
  // and so hide a failed restore.
  ASSERT_TRUE(probe(*app)._task_manager());
  ASSERT_TRUE(probe(*app)._tasks_overlay());
  EXPECT_EQ(App::_window_geometry_text(probe(*app)._task_manager()), wins[0].geometry);
  EXPECT_EQ(App::_window_geometry_text(probe(*app)._tasks_overlay()), wins[1].geometry);
  EXPECT_EQ(probe(*app)._tasks_overlay()->section(TaskSection::in_progress).lines->count(), 1);

  probe(*app)._toggle_tasks_overlay_window();
  EXPECT_FALSE(app->task_panel.tasks_overlay_win);
  probe(*app)._toggle_tasks_overlay_window();
  EXPECT_TRUE(app->task_panel.tasks_overlay_win);
  probe(*app)._toggle_tasks_window();
  EXPECT_FALSE(app->task_panel.tasks_win);
  EXPECT_EQ(stored()["show_tasks_window"], false);
}

// Tasks count nothing until a character is known; both windows say so until then.
TEST_F(TasksOverlayTest, BothWindowsSayNothingCountsWhileNoCharacterIsKnown) {
  start_with(Json::array({task_rule("a", "あ", 3)}), "(unknown)");
  // This reference is valid only until the manager is closed further down, so the `shown` lambda
  // must not be called after that.
  TaskManagerWindow& m = manager();
  tasks_overlay();
  auto shown = [&] {
    std::vector<bool> out{!m.notice_label->isHidden()};
    for (TaskSection s : TASK_SECTIONS) out.push_back(!sec(s).notice->isHidden());
    return out;
  };
  EXPECT_EQ(shown(), std::vector<bool>(3, true));
  EXPECT_EQ(m.notice_label->text().toStdString(), "キャラ未検出のため課題を集計していません");
  EXPECT_EQ(sec(TaskSection::in_progress).notice->text().toStdString(),
            "キャラ未検出のため課題を集計していません");

  // The hook alone does not update an open window; the two refresh calls carry the new character
  // to the manager and the overlay.
  who = "Alice";  // as a scan that detected her does it
  app->_refresh_tasks_tree();
  app->_refresh_tasks_character_label();
  EXPECT_EQ(shown(), std::vector<bool>(3, false));

  // Windows opened once she is known never show it.
  probe(*app)._close_tasks_window();
  probe(*app)._close_tasks_overlay_window();
  EXPECT_FALSE(manager().notice_label->isVisibleTo(&manager()));
  EXPECT_TRUE(sec(TaskSection::completed).notice->isHidden());
}

// A bar only when the lines outgrow the tab.
TEST_F(TasksOverlayTest, TheScrollBarShowsOnlyWhenTheTasksOutgrowTheWindow) {
  // Two tasks fit and eighty do not. The window has to be shown and its events processed first,
  // since a scroll bar in a hidden window is never visible. restart() ends each round because both
  // rounds use the same fixture.
  for (int n : {2, 80}) {
    SCOPED_TRACE(n);
    Json rules = Json::array();
    for (int i = 0; i < n; ++i)
      rules.push_back(task_rule("r" + std::to_string(i), "k" + std::to_string(i), 2));
    start_with(rules);
    tasks_overlay().show();
    QApplication::processEvents();
    const TasksOverlayCanvas* canvas = sec(TaskSection::in_progress).canvas;
    EXPECT_EQ(canvas->verticalScrollBar()->isVisible(), n == 80);
    EXPECT_EQ(sec(TaskSection::in_progress).lines->count(), n);
    restart();
  }
}

// Comparing addresses shows that the second open call kept the window; a replacement would have
// lost its scroll position and selection.
TEST_F(TasksOverlayTest, OpeningWhileOpenBringsTheSameWindowForward) {
  start_with(Json::array({task_rule("a", "あ", 3)}));
  TasksOverlayWindow* first = &tasks_overlay();
  TaskManagerWindow* manager_first = &manager();
  probe(*app)._open_tasks_overlay_window();
  probe(*app)._open_tasks_window();
  EXPECT_EQ(probe(*app)._tasks_overlay(), first);
  EXPECT_EQ(probe(*app)._task_manager(), manager_first);
}

}  // namespace
}  // namespace zolva::test
