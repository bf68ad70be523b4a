// The triggers in the running viewer: which lines fire, what a firing shows,
// the timers on their overlay and across a restart, the voice's fallback, the
// editor's pattern check and the import's plan.
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "support/app_probe.h"
#include "triggers/gui/trigger_overlays.h"
#include "triggers/gui/voice_fixture.h"
#include "triggers/trigger_file.h"

namespace zolva::test {
namespace {

using Names = std::vector<std::string>;
// The one log file that the tests write and append to.
constexpr const char* kDay = "ZolvaChatLog_2026_03_01.html";

// A trigger that matches any of the words, with its id doubling as its name. No action is on until
// the caller sets one.
Trigger words_trigger(std::string id, std::vector<std::string> words) {
  Trigger t;
  t.id = std::move(id);
  t.name = t.id;
  t.words = std::move(words);
  return t;
}

// {0} stands for the matched words, not the whole line. With TimerRepeat::another each firing adds
// a timer beside those already running, so the tests can count firings by counting timers.
Trigger boss_trigger() {
  Trigger t = words_trigger("boss", {"ボスが出現"});
  t.show = {.on = true, .text = "{0}!", .color = "#ff0000", .size = 30, .seconds = 5};
  t.timer.on = true;
  t.timer.name = "boss";
  t.timer.seconds = 60;
  t.timer.repeat = TimerRepeat::another;
  return t;
}

// The word is also the trigger's id, so saying just that word in the log starts the timer. It is
// used twice in the call below and therefore copied, not moved.
Trigger timer_trigger(std::string word, std::string name, double seconds, double warn_before) {
  Trigger t = words_trigger(word, {word});
  t.timer.on = true;
  t.timer.name = std::move(name);
  t.timer.seconds = seconds;
  t.timer.warn_before_seconds = warn_before;
  t.timer.warn_text = "まもなく";
  return t;
}

// Runs the application on a clock that moves only when a test adds to it. say() feeds it a log
// line and lets it tick; shown_texts() and bar_captions() then read what the overlays hold.
class TriggerPanelTest : public FakeVoiceAppFixture {
 protected:
  // The triggers and the log are on disk before the application starts. The tick at the end uses
  // up the catch-up, during which nothing fires; without it the first say() would be taken as old
  // text and its trigger would stay silent.
  App& start_with(const std::vector<Trigger>& triggers) {
    save_triggers(get_triggers_path(), triggers);
    write_log(kDay, "<html>\n");
    App& a = start();
    a.monotonic_clock = [this] { return clock; };
    probe(a)._tick();  // the first tick: a catch-up
    return a;
  }
  // One line, one tick: the line has been read and its trigger has fired by the time this returns.
  void say(int sec, const std::string& message, const std::string& color = "#ffffff") {
    append_log(kDay, log_line(sec, color, message));
    probe(*app)._tick();
  }
  std::vector<std::string> shown_texts() {
    std::vector<std::string> out;
    // The overlay may not exist yet; that counts as showing nothing.
    if (auto* o = app->trigger_panel.text_overlay())
      for (const OverlayText& t : o->texts()) out.push_back(t.text);
    return out;
  }
  std::vector<std::string> bar_captions() {
    std::vector<std::string> out;
    if (auto* o = app->trigger_panel.timer_overlay())
      for (const TimerBar& b : o->bars()) out.push_back(b.caption);
    return out;
  }

  // Seconds on the application's clock. The lambda in start_with() reads this member at each call,
  // so adding to it takes effect at once.
  double clock = 1000.0;
};

// Sets the application up by hand instead of through start_with(), because here a matching line
// has to be in the log before the first tick.
TEST_F(TriggerPanelTest, TheFirstTickAndTheRedisplayFireNothingLaterLinesDo) {
  save_triggers(get_triggers_path(), {boss_trigger()});
  write_log(kDay, "<html>\n" + log_line(1, "#ffffff", "ボスが出現しました"));
  App& a = start();
  a.monotonic_clock = [this] { return clock; };
  probe(a)._tick();
  EXPECT_TRUE(shown_texts().empty());
  EXPECT_TRUE(a.trigger_panel.timers().empty());

  say(2, "ボスが出現しました");
  EXPECT_EQ(shown_texts(), (Names{"ボスが出現!"}));
  EXPECT_EQ(a.trigger_panel.timers().size(), 1u);
  ASSERT_TRUE(a.trigger_panel.timer_overlay());
  EXPECT_EQ(bar_captions(), (Names{"boss"}));

  // Both lines shown again: neither fires (a second timer would start).
  probe(a)._reset_display();
  EXPECT_EQ(shown_texts().size(), 1u);
  EXPECT_EQ(a.trigger_panel.timers().size(), 1u);

  // Live again after it.
  say(3, "ボスが出現しました");
  // One more than before, not three more: only the new line fired, and the two older ones stayed
  // quiet.
  EXPECT_EQ(shown_texts().size(), 2u);
  EXPECT_EQ(a.trigger_panel.timers().size(), 2u);
}

TEST_F(TriggerPanelTest, BarsRunLeastTimeLeftFirstTakeTheWarningColourAndEnd) {
  // Started at 1000, the long timer ends at 1060. The short one starts a second later and ends at
  // 1011, so it comes first although it is the newer one.
  App& a = start_with({timer_trigger("long", "長い", 60, 0), timer_trigger("short", "短い", 10, 5)});
  say(1, "long");
  clock += 1;
  say(2, "short");
  // Moving the clock alone changes no overlay; advance() brings the bars up to the new time.
  a.trigger_panel.advance();
  EXPECT_EQ(bar_captions(), (Names{"短い", "長い"}));
  auto bars = a.trigger_panel.timer_overlay()->bars();
  EXPECT_FALSE(bars[0].warning);

  clock += 6;  // 4 s left of the short one: inside its 5 s warning
  a.trigger_panel.advance();
  bars = a.trigger_panel.timer_overlay()->bars();
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_TRUE(bars[0].warning);
  EXPECT_FALSE(bars[1].warning);
  EXPECT_EQ(TimerOverlay::bar_color(bars[0]), QColor(TimerOverlay::WARNING_COLOR));
  EXPECT_EQ(shown_texts(), (Names{"まもなく"}));  // the warning's text

  // The clock is now at 1012, one second past the short timer's end, while the long one has 48
  // seconds left.
  clock += 5;
  a.trigger_panel.advance();
  EXPECT_EQ(bar_captions(), (Names{"長い"}));
}

TEST_F(TriggerPanelTest, RunningTimersComeBackAfterARestart) {
  App& a = start_with({timer_trigger("long", "長い", 600, 0)});
  say(1, "long");
  ASSERT_EQ(a.trigger_panel.timers().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(get_trigger_timers_path()));
  // The application goes first, then its root window, before a second application is started on
  // the same files.
  app.reset();
  delete root.data();

  // Restored on the new program's own clock, at its construction.
  App& b = start();
  // The new application keeps its real clock, so readings of the test's clock mean nothing here.
  // The tolerance of 5 seconds covers the real time that passes during the restart.
  const double now = b.monotonic_clock();
  ASSERT_EQ(b.trigger_panel.timers().size(), 1u);
  const RunningTimer back = b.trigger_panel.timers().sorted(now).front();
  EXPECT_EQ(back.name, "長い");
  EXPECT_NEAR(back.remaining(now), 600, 5);
  // The overlay opens again by itself.
  b.trigger_panel.advance();
  EXPECT_EQ(bar_captions(), (Names{"長い"}));
}

TEST_F(TriggerPanelTest, WithoutAVoiceTheSpeakActionSaysSoOnceAndChimes) {
  Trigger t = words_trigger("w", {"耳打ち"});
  t.speak = {.on = true, .text = "{0}"};
  // Set before the start, so the application never meets a working voice in the first half of the
  // test.
  speaker->voice = false;
  App& a = start_with({t});
  int told = 0;
  auto sub = a.status_var.all().subscribe([&](const std::string& text) {
    if (text == TriggerPanel::NO_VOICE_STATUS) ++told;
  });
  say(1, "耳打ちです");
  say(2, "耳打ちです");
  EXPECT_EQ(told, 1);
  // The status message comes once, but both lines chime, so no firing passes unnoticed.
  EXPECT_EQ(args_of("_play_trigger_sound"), (Names{"", ""}));  // the chime, each time

  speaker->voice = true;
  // Forgets the two earlier chimes, so that the check below sees only what the third line caused.
  calls.clear();
  say(3, "耳打ちです");
  // The voice is tried again at each firing: once it works, it speaks without a restart, and the
  // chime stays away.
  EXPECT_EQ(speaker->spoken, (Names{"耳打ち"}));
  EXPECT_TRUE(args_of("_play_trigger_sound").empty());
}

// An engine with voices but no sound device starts, and fails afterwards
// from the event loop: the same fallback then, still said once.
TEST_F(TriggerPanelTest, AVoiceThatFailsAfterItStartedFallsBackAsWithoutOne) {
  Trigger t = words_trigger("w", {"耳打ち"});
  t.speak = {.on = true, .text = "{0}"};
  speaker->fails_late = true;
  App& a = start_with({t});
  int told = 0;
  auto sub = a.status_var.all().subscribe([&](const std::string& text) {
    if (text == TriggerPanel::NO_VOICE_STATUS) ++told;
  });
  say(1, "耳打ちです");
  // The engine took the text, so at this point neither the message nor the chime is due.
  EXPECT_EQ(speaker->spoken, (Names{"耳打ち"}));
  EXPECT_EQ(told, 0);
  EXPECT_TRUE(args_of("_play_trigger_sound").empty());

  speaker->fail_late();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(args_of("_play_trigger_sound"), (Names{""}));
  // Found out late again, or refused at once from then on.
  say(2, "耳打ちです");
  speaker->fail_late();
  speaker->voice = false;
  say(3, "耳打ちです");
  EXPECT_EQ(told, 1);
  // One chime for each line: two after a late failure, and the third at once when the voice
  // refuses.
  EXPECT_EQ(args_of("_play_trigger_sound"), (Names{"", "", ""}));
}

TEST_F(TriggerPanelTest, ABadPatternShowsTheEnginesMessageAndKeepsTheTriggerOff) {
  Trigger t = words_trigger("p", {"x"});
  App& a = start_with({t});
  probe(a)._open_window(TriggerPanel::MANAGER_TITLE);
  TriggerWindow* w = a.trigger_panel.manager();
  ASSERT_TRUE(w);
  w->select(0);
  // Index 1 is the regex kind, which makes the text typed next count as a pattern.
  w->kind_combo->setCurrentIndex(1);
  w->pattern_edit->setText(QStringLiteral("(ボス"));
  // The expected wording is taken from the checker itself, so the test holds whatever the engine's
  // message says.
  const std::string message = check_trigger_pattern("(ボス");
  ASSERT_FALSE(message.empty());
  EXPECT_FALSE(w->problem_label->isHidden());
  EXPECT_NE(w->problem_label->text().toStdString().find(message), std::string::npos);
  // As rich text, a "<" in a pattern or message could be read as a tag and vanish from the label.
  EXPECT_EQ(w->problem_label->textFormat(), Qt::PlainText);

  w->save_edited();
  ASSERT_EQ(a.trigger_panel.set().size(), 1u);
  // Two separate states: enabled is the player's own choice and is saved as it was, while active()
  // also needs a pattern that compiles.
  EXPECT_TRUE(a.trigger_panel.set().triggers()[0].enabled);  // the player's switch stays
  EXPECT_FALSE(a.trigger_panel.set().active(0));
  EXPECT_EQ(a.trigger_panel.set().problem(0), message);
  EXPECT_FALSE(w->problem_label->isHidden());  // still said after the save
  // The line is exactly the broken pattern's text, so this would fire if a bad pattern were
  // searched for as plain words.
  say(1, "(ボス");
  EXPECT_TRUE(shown_texts().empty());

  // Fixed, it runs.
  w->pattern_edit->setText(QStringLiteral("(ボス)"));
  // The check follows the typing: the message goes away before anything is saved, but the trigger
  // runs only after the save below.
  EXPECT_TRUE(w->problem_label->isHidden());
  w->save_edited();
  EXPECT_TRUE(a.trigger_panel.set().active(0));
}

TEST_F(TriggerPanelTest, ImportShowsItsPlanBeforeAnythingChanges) {
  Trigger kept = words_trigger("a", {"a"});
  kept.name = "いまのA";
  App& a = start_with({kept});
  // It shares the id "a" with the stored trigger, so the import replaces that one, though name and
  // words differ. "b" is new and gets added.
  Trigger replacing = words_trigger("a", {"aa"});
  replacing.name = "新しいA <b>太字</b>";
  Trigger added = words_trigger("b", {"b"});
  const std::filesystem::path shared = prog_.path() / "shared.json";
  export_triggers(shared, {replacing, added});

  std::vector<Trigger> seen_at_question;
  // Empty stands for a declined dialog. The callback below reads it by reference, so the same
  // callback declines the first import and accepts the second.
  std::optional<std::vector<bool>> answer;
  a.trigger_panel.ask_import_path = [&](QWidget*) { return std::optional(shared); };
  a.trigger_panel.import_confirm = [&](const ImportPlan& plan, QWidget*) {
    // Copies the triggers in use at the moment of the question, which shows whether the import has
    // already touched them.
    seen_at_question = a.trigger_panel.set().triggers();
    EXPECT_EQ(plan.added(), 1u);
    EXPECT_EQ(plan.replaced(), 1u);
    // The dialog lists both, as plain text.
    TriggerImportDialog dialog(plan, seen_at_question);
    EXPECT_EQ(dialog.list->count(), 2);
    EXPECT_EQ(dialog.list->item(0)->text().toStdString(),
              "置き換え: 新しいA <b>太字</b> (いまの「いまのA」)");
    EXPECT_EQ(dialog.list->item(1)->text().toStdString(), "追加: b");
    return answer;
  };
  probe(a)._open_window(TriggerPanel::MANAGER_TITLE);
  TriggerWindow* w = a.trigger_panel.manager();
  ASSERT_TRUE(w);

  w->import_file();  // declined
  // The question was asked with the old set in place, and declining leaves both the set in memory
  // and the file on disk as they were.
  EXPECT_EQ(seen_at_question, (std::vector<Trigger>{kept}));
  EXPECT_EQ(a.trigger_panel.set().triggers(), (std::vector<Trigger>{kept}));
  EXPECT_EQ(load_triggers(get_triggers_path()).triggers, (std::vector<Trigger>{kept}));

  // One flag for each entry of the plan, in its order: the replacement, then the addition.
  answer = std::vector<bool>{true, true};
  w->import_file();
  EXPECT_EQ(seen_at_question, (std::vector<Trigger>{kept}));
  // The replacement takes the old trigger's place and the added one follows it.
  EXPECT_EQ(a.trigger_panel.set().triggers(), (std::vector<Trigger>{replacing, added}));
  EXPECT_EQ(load_triggers(get_triggers_path()).triggers, (std::vector<Trigger>{replacing, added}));
  EXPECT_EQ(w->tree->topLevelItemCount(), 2);

  // Exported again, the same file comes back unchanged.
  const std::filesystem::path again = prog_.path() / "again.json";
  a.trigger_panel.ask_export_path = [&](QWidget*) { return std::optional(again); };
  // With no row selected the export writes all the triggers, not just a selection.
  w->tree->clearSelection();
  w->export_file();
  EXPECT_EQ(load_triggers(again).triggers, (std::vector<Trigger>{replacing, added}));
}

TEST_F(TriggerPanelTest, TheTestPaneListsWhatEachActionWouldShow) {
  Trigger t;
  t.id = "r";
  t.name = "耳打ち";
  t.kind = Trigger::MatchKind::regex;
  t.pattern = "^(?P<from>.+?)からの耳打ち: (?P<text>.*)$";
  t.show = {.on = true, .text = "{from}: {text}", .color = "#c896c8", .size = 20, .seconds = 5};
  t.speak = {.on = true, .text = "{from}さんから"};
  App& a = start_with({t});
  // Appended without a tick, so the application has not read these lines as live ones. The tags
  // are escaped as in a real log and must come back as plain characters in the result.
  append_log(kDay, log_line(5, "#c896c8", "ミナからの耳打ち: &lt;b&gt;やあ&lt;/b&gt;") +
                       log_line(6, "#ffffff", "ほか"));
  probe(a)._open_window(TriggerPanel::MANAGER_TITLE);
  TriggerWindow* w = a.trigger_panel.manager();
  ASSERT_TRUE(w);
  w->select(0);
  w->test_log(logs / kDay);
  const std::string result = w->test_result->toPlainText().toStdString();
  // One of two lines matched; the "<html>" line that start_with() wrote is not counted.
  EXPECT_NE(result.find("2 行のうち 1 件が一致しました"), std::string::npos) << result;
  EXPECT_NE(result.find("表示: ミナ: <b>やあ</b>"), std::string::npos) << result;
  EXPECT_NE(result.find("読み上げ: ミナさんから"), std::string::npos) << result;
  // Testing fires nothing.
  EXPECT_TRUE(shown_texts().empty());
  EXPECT_TRUE(speaker->spoken.empty());

  // A pasted line is the bare message, without the log's time and colour markup.
  w->test_line->setText(QStringLiteral("ミナからの耳打ち: こんにちは"));
  w->test_pasted_line();
  EXPECT_NE(w->test_result->toPlainText().toStdString().find("表示: ミナ: こんにちは"), std::string::npos);
}

// Quitting with an edit not yet saved asks first: staying keeps the viewer
// open with the edit; saving keeps it in the file; an end from outside (the
// desktop session) closes without asking.
TEST_F(TriggerPanelTest, QuittingWithAnUnsavedEditAsksFirst) {
  struct Case {
    const char* name;
    UnsavedChoice answer;
    bool through_tray;
    bool closes;
    // The trigger's name in the file once the attempt to quit is over.
    std::string stored_name;
  };
  const Case cases[] = {
      {"stay", UnsavedChoice::cancel, false, false, "名前"},
      {"save", UnsavedChoice::save, true, true, "新しい名前"},
      {"drop", UnsavedChoice::discard, false, true, "名前"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trigger t = words_trigger("p", {"x"});
    t.name = "名前";
    // Writes the trigger file anew, so the name saved by one case does not carry over into the
    // next.
    App& a = start_with({t});
    std::vector<std::string> asked;
    a.trigger_panel.unsaved_ask = [&](const std::string& name, QWidget*) {
      asked.push_back(name);
      return c.answer;
    };
    probe(a)._open_window(TriggerPanel::MANAGER_TITLE);
    TriggerWindow* w = a.trigger_panel.manager();
    ASSERT_TRUE(w);
    w->select(0);
    w->name_edit->setText(QStringLiteral("新しい名前"));
    // With the manager hidden, the question can only come from quitting. It also lets the "stay"
    // case prove that the window is brought back.
    w->hide();  // closing the manager keeps the edit
    if (c.through_tray) {
      // The tray's quit entry is found by its caption, and both ways out have to ask the same
      // question.
      for (const MenuEntry& e : probe(a)._tray_menu_entries())
        if (e.text == "終了") e.action();
    } else {
      a.root->close();
    }
    // Asked exactly once, and with the name as edited, not the one still in the file.
    EXPECT_EQ(asked, (std::vector<std::string>{"新しい名前"}));
    EXPECT_EQ(a._is_app_closing, c.closes);
    if (!c.closes) {
      EXPECT_TRUE(w->isVisible());  // the edit in front of the player
      EXPECT_TRUE(w->unsaved());
    }
    EXPECT_EQ(load_triggers(get_triggers_path()).triggers.at(0).name, c.stored_name);
    app.reset();
    delete root.data();
    // Objects given to deleteLater() are destroyed only when this event is delivered. No event
    // loop runs between the cases, so it is forced here, before the next application starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The desktop session ends: nothing is asked.
  Trigger t = words_trigger("p", {"x"});
  App& a = start_with({t});
  bool asked = false;
  a.trigger_panel.unsaved_ask = [&](const std::string&, QWidget*) {
    asked = true;
    // If the question did come up, this answer would also hold the closing back, and both checks
    // at the end would fail.
    return UnsavedChoice::cancel;
  };
  probe(a)._open_window(TriggerPanel::MANAGER_TITLE);
  a.trigger_panel.manager()->select(0);
  a.trigger_panel.manager()->name_edit->setText(QStringLiteral("別"));
  // Called directly, in contrast to root->close() above, which asks about the edit first.
  a._on_close();
  EXPECT_FALSE(asked);
  EXPECT_TRUE(a._is_app_closing);
}

}  // namespace
}  // namespace zolva::test
