// Overlay, always-on-top, hotkeys and the notification sound of the
// application object, on the fake desktop.
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <thread>

#include "app/gui/app_fixture.h"
#include "desktop/wav_volume.h"
#include "meter/meter_figures.h"
#include "support/app_probe.h"
#include "support/notify_sound.h"

namespace zolva::test {
namespace {

using Strings = std::vector<std::string>;

// Builds the entry the fake desktop logs for a click-through call, such as "click_through 42 on
// 0.82". The opacity is passed as text because the log has the short form: "1", not "1.0".
std::string click(QWidget* w, bool on, const char* alpha) {
  return "click_through " + std::to_string(static_cast<unsigned long long>(w->winId())) +
         (on ? " on " : " off ") + alpha;
}

bool on_top(QWidget* w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// Finds a label by its exact text, or gives null. A child widget counts as visible only while its
// window is shown, so the window must be shown before this can succeed.
QLabel* shown_label(QWidget* window, const char* text) {
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->isVisible() && l->text() == QString::fromUtf8(text)) return l;
  return nullptr;
}

class DesktopTest : public AppFixture {
 protected:
  // A sub-window as its own class will build it; the table only needs the field.
  QWidget* fake_meter_window(App& a) {
    auto* w = new QWidget;
    // The fixture keeps the window for deletion, while the application gets a plain way to reach
    // it through the meter panel.
    sub_windows_.emplace_back(w);
    a.meter_panel.meter_win = w;
    return w;
  }
  ~DesktopTest() override {
    // This body runs before AppFixture's own destructor. A window that was already destroyed reads
    // as null through its QPointer, and deleting null does nothing.
    for (auto& w : sub_windows_) delete w.data();
  }
  std::vector<QPointer<QWidget>> sub_windows_;
};

TEST_F(DesktopTest, EnteringOverlayForcesTopmostFirstThenClickThroughEverywhere) {
  App& a = start();
  QWidget* meter = fake_meter_window(a);
  // Start-up may already have logged calls; from here on the log holds those of the switch alone.
  desktop->calls.clear();
  // The variable is set first and the handler called after it, since the handler acts on the value
  // it finds there.
  a.overlay_var.set(true);
  a._toggle_overlay();
  EXPECT_TRUE(a.topmost_var.get());
  EXPECT_TRUE(a.topmost_var.get());
  EXPECT_TRUE(a.overlay_enabled);
  EXPECT_EQ(a.status_var.get(), "オーバーレイ: ON");
  // The sub-window is in overlay mode before the main window is.
  EXPECT_EQ(desktop->calls,
            (Strings{click(meter, true, "0.82"), click(root, true, "0.82"), click(meter, true, "0.82")}));
  EXPECT_TRUE(on_top(root));
  EXPECT_TRUE(on_top(meter));
  // Qt keeps the opacity in steps of 1/255: 0.82 * 255 is 209.1, which reads back as 209/255,
  // about 0.8196. An exact comparison would fail, while 1.0 survives unchanged.
  EXPECT_NEAR(root->windowOpacity(), 0.82, 0.005);
  // The default given to value() is the opposite of what is expected, so a key that was not stored
  // fails the check.
  EXPECT_EQ(stored().value("topmost", false), true);
  EXPECT_EQ(stored().value("overlay", false), true);
  EXPECT_DOUBLE_EQ(stored().value("overlay_alpha", 0.0), 0.82);

  desktop->calls.clear();
  // The opacity changes while overlay is on and is not applied by itself. Leaving overlay then
  // stores 0.5 although the windows go back to fully opaque.
  a.alpha_var.set(0.5);
  a.overlay_var.set(false);
  a._toggle_overlay();
  EXPECT_EQ(a.status_var.get(), "オーバーレイ: OFF");
  EXPECT_FALSE(a.overlay_enabled);
  EXPECT_TRUE(a.topmost_var.get());  // leaving overlay keeps always-on-top
  // On the way out the main window comes first and the sub-window second, the reverse of how
  // entering begins.
  EXPECT_EQ(desktop->calls, (Strings{click(root, false, "1"), click(meter, false, "1")}));
  EXPECT_DOUBLE_EQ(root->windowOpacity(), 1.0);
  EXPECT_EQ(stored().value("overlay", true), false);
  EXPECT_DOUBLE_EQ(stored().value("overlay_alpha", 0.0), 0.5);
  EXPECT_EQ(stored().value("topmost", false), true);
}

// Overlay mode takes every click: entering it, however, names the key that
// leaves it over the main window for a while, in a hint that takes no clicks.
TEST_F(DesktopTest, EnteringOverlayNamesTheKeyThatLeavesIt) {
  // The startup settings and the action together decide how overlay is entered. The first row has
  // an empty action because its stored "overlay" already turns the mode on during start().
  struct Case {
    const char* how;
    Json cfg;
    std::function<void(App&)> enter;
    bool shown;
  };
  const Case cases[] = {
      {"at start", Json{{"overlay", true}, {"overlay_hotkey", "Ctrl+Alt+P"}}, [](App&) {}, true},
      {"the switch", Json{{"overlay_hotkey", "Ctrl+Alt+P"}},
       [](App& a) {
         a.overlay_var.set(true);
         a._toggle_overlay();
       },
       true},
      {"the hotkey", Json{{"overlay_hotkey", "Ctrl+Alt+P"}}, [](App& a) { a._flip_overlay(); }, true},
      {"a failed attempt", Json{{"overlay_hotkey", "Ctrl+Alt+P"}},
       [this](App& a) {
         // Failure is switched on after start(), so it hits the attempt made here.
         desktop->click_through_works = false;
         a.overlay_var.set(true);
         a._toggle_overlay();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The fake desktop outlives the round, and the last row leaves it failing. This must come
    // before start(), which may enter overlay itself.
    desktop->click_through_works = true;
    App& a = start(c.cfg);
    // Without this the hint would count as hidden even when it was put up, as its window would not
    // be on screen.
    root->show();
    c.enter(a);
    // The text carries the configured key, not the default one.
    QLabel* hint = shown_label(root, "Ctrl+Alt+P でオーバーレイ解除");
    if (!c.shown) {
      EXPECT_FALSE(hint);
    } else {
      ASSERT_TRUE(hint);
      EXPECT_TRUE(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
      EXPECT_TRUE(root->rect().contains(hint->geometry()));
      // It goes by itself...
      auto* timer = hint->findChild<QTimer*>();
      ASSERT_TRUE(timer);
      EXPECT_TRUE(timer->isActive());
      EXPECT_GE(timer->interval(), 3000);
      // The real delay was checked above, so the timer is restarted with 0 ms and runs out during
      // the next few event passes. The limit of 100 passes keeps a hint that stays from hanging
      // the test.
      timer->start(0);
      for (int i = 0; i < 100 && hint->isVisible(); ++i) QCoreApplication::processEvents();
      EXPECT_FALSE(hint->isVisible());
      // ...and with overlay mode.
      a._flip_overlay();
      // The first flip left overlay and this one enters it again, which must bring the hint back.
      // The pointer found earlier is still used, so the label has to be reused and not rebuilt.
      a._flip_overlay();
      ASSERT_TRUE(a.overlay_enabled);
      EXPECT_TRUE(hint->isVisible());
      a._flip_overlay();
      ASSERT_FALSE(a.overlay_enabled);
      EXPECT_FALSE(hint->isVisible());
    }
    // The application object goes before its window, and the next round builds both anew.
    app.reset();
    delete root.data();
  }
}

TEST_F(DesktopTest, FailedClickThroughLeavesSwitchOffAndStoresNoOverlay) {
  desktop->click_through_works = false;
  App& a = start();
  QWidget* meter = fake_meter_window(a);
  // Forcing always-on-top happens on the way in, before click-through is tried, so a failure
  // undoes the overlay switch but not that step.
  a.overlay_var.set(true);
  a._toggle_overlay();
  EXPECT_FALSE(a.overlay_var.get());
  EXPECT_FALSE(a.overlay_enabled);
  EXPECT_EQ(a.status_var.get(), "オーバーレイ設定に失敗しました");
  // Always-on-top was stored before the attempt and stays on.
  EXPECT_TRUE(a.topmost_var.get());
  EXPECT_EQ(stored().value("topmost", false), true);
  // The key must be absent altogether; a stored false would fail here too.
  EXPECT_FALSE(stored().contains("overlay"));
  // The sub-window fell back to the toolkit's opacity alone.
  EXPECT_NEAR(meter->windowOpacity(), 0.82, 0.005);
}

TEST_F(DesktopTest, TopmostFollowsTheSwitchAndIsStored) {
  App& a = start();
  QWidget* meter = fake_meter_window(a);
  // On comes first and off second, so the second round has a real change to make on both windows.
  for (const bool on : {true, false}) {
    a.topmost_var.set(on);
    a._apply_topmost();
    EXPECT_EQ(on_top(root), on);
    EXPECT_EQ(on_top(meter), on);
    EXPECT_EQ(stored().value("topmost", !on), on);
  }
}

TEST_F(DesktopTest, SettingsReapplyTheNewOpacityToOpenWindows) {
  App& a = start();
  QWidget* meter = fake_meter_window(a);
  a.overlay_var.set(true);
  a._toggle_overlay();
  desktop->calls.clear();
  a.alpha_var.set(0.4);
  // What applying the settings does with overlay on.
  ASSERT_TRUE(probe(a)._set_click_through(true));
  // The tasks and abandon windows are not open in this test, so their calls must add nothing to
  // the log: it holds the main window and the meter window, both at 0.4.
  probe(a)._sync_meter_window_visuals();
  probe(a)._sync_tasks_window_visuals();
  probe(a)._sync_tasks_overlay_visuals();
  probe(a)._sync_abandon_window_visuals();
  EXPECT_EQ(desktop->calls, (Strings{click(root, true, "0.4"), click(meter, true, "0.4")}));
  EXPECT_NEAR(meter->windowOpacity(), 0.4, 0.005);
}

TEST_F(DesktopTest, StoredSwitchesAreRestoredAtStart) {
  // The stored settings disagree on purpose: always-on-top is off while overlay is on. Overlay
  // wins and turns it on.
  App& a = start(Json{{"topmost", false}, {"overlay", true}, {"overlay_alpha", 0.3}});
  EXPECT_TRUE(a.overlay_enabled);
  EXPECT_TRUE(a.topmost_var.get());
  // Start-up may log other calls before this one, so just the last is compared.
  EXPECT_EQ(desktop->calls.back(), click(root, true, "0.3"));
}

TEST_F(DesktopTest, RegistrationReportsInTheStatusLine) {
  // Each row sets which ids the fake desktop refuses and whether it has hotkeys at all, then gives
  // the resulting flag and status text.
  struct Case {
    std::set<int> failing;
    bool exists;
    bool registered;
    std::string status;
  };
  const std::vector<Case> table = {
      {{}, true, true, "ホットキー: オーバーレイ Ctrl+Alt+P / 計測 Ctrl+Alt+S / リセット Alt+Shift+F5"},
      {{40962}, true, false, "ホットキー登録に失敗"},
      {{}, false, false, "before"},
  };
  for (const Case& c : table) {
    desktop->failing_hotkey_ids = c.failing;
    desktop->hotkeys_exist = c.exists;
    // The texts are in loose form, with lower case, dashes and Shift first; the status line shows
    // them tidied, as Alt+Shift+F5. The meter key is not given and falls back to Ctrl+Alt+S.
    App& a = start(Json{{"overlay_hotkey", "ctrl+alt+p"}, {"reset_hotkey", "shift-alt-f5"}});
    desktop->calls.clear();
    // A marker that shows whether the status was touched: without hotkey support it must still be
    // there afterwards.
    a.status_var.set("before");
    probe(a)._register_global_hotkeys();
    EXPECT_EQ(a.desktop_panel.global_hotkeys_registered, c.registered);
    EXPECT_EQ(a.status_var.get(), c.status);
    // The log gives id, modifiers and key: Ctrl+Alt+P is "3 80", 80 being the code of 'P', and
    // Alt+Shift+F5 is "5 116".
    if (c.exists) {
      // All three calls are made even after a failure.
      EXPECT_EQ(desktop->calls,
                (Strings{"register 40961 3 80", "register 40962 3 83", "register 40963 5 116"}));
    } else {
      EXPECT_TRUE(desktop->calls.empty());
    }
    desktop->calls.clear();
    // The row with one refused id expects three unregister calls as well, so the ids that did
    // succeed are not left registered.
    probe(a)._unregister_global_hotkeys();
    EXPECT_FALSE(a.desktop_panel.global_hotkeys_registered);
    EXPECT_EQ(desktop->calls,
              c.exists ? (Strings{"unregister 40961", "unregister 40962", "unregister 40963"}) : Strings{});
    app.reset();
    delete root.data();
  }
}

TEST_F(DesktopTest, HotkeysReachOverlayMeterAndResetOncePerPress) {
  App& a = start();
  ASSERT_TRUE(a.desktop_panel.global_hotkeys_registered);
  // A message and then the same press held over 2 s of polls: one flip.
  desktop->queued_hotkeys = {40961};
  desktop->ctrl = desktop->alt = true;
  desktop->vks_down = {'O'};
  for (int i = 0; i < 58; ++i) probe(a)._tick_hotkeys();
  EXPECT_TRUE(a.overlay_enabled);
  EXPECT_EQ(a.status_var.get(), "オーバーレイ: ON");
  desktop->vks_down.clear();
  // A tick has to see the key up before the same key counts as a new press; the flip below then
  // turns overlay off.
  probe(a)._tick_hotkeys();
  desktop->vks_down = {'O'};
  probe(a)._tick_hotkeys();
  EXPECT_FALSE(a.overlay_enabled);

  desktop->vks_down = {'S'};
  // Ctrl and Alt are still held from above, so 'S' alone completes the meter combination.
  probe(a)._tick_hotkeys();
  EXPECT_TRUE(probe(a)._meter_running());
  desktop->vks_down.clear();
  probe(a)._tick_hotkeys();
  desktop->queued_hotkeys = {40963};  // a short press only the message saw
  probe(a)._tick_hotkeys();
  EXPECT_EQ(a.status_var.get(), METER_RESET_STATUS);

  // Shift held as well: no combination.
  const bool running = probe(a)._meter_running();
  desktop->shift = true;
  // The key list was emptied before this, so it is a fresh press that would act if Shift were up.
  desktop->vks_down = {'S'};
  probe(a)._tick_hotkeys();
  EXPECT_EQ(probe(a)._meter_running(), running);
}

TEST_F(DesktopTest, ChangedCombinationReplacesTheOldOne) {
  App& a = start();
  desktop->calls.clear();
  // What applying the settings does after storing the new texts.
  a.desktop_panel.overlay_hotkey_cfg = parse_hotkey("Ctrl+Alt+P", "Ctrl+Alt+O");
  // The old registration goes before the new one because both use the same ids: 40961 is given up
  // and then taken again with the new key.
  probe(a)._unregister_global_hotkeys();
  probe(a)._register_global_hotkeys();
  EXPECT_EQ(desktop->calls, (Strings{"unregister 40961", "unregister 40962", "unregister 40963",
                                     "register 40961 3 80", "register 40962 3 83", "register 40963 3 82"}));
  desktop->ctrl = desktop->alt = true;
  // The old key is tried first, with Ctrl and Alt held, and must do nothing; the new one then
  // turns overlay on.
  desktop->vks_down = {'O'};
  probe(a)._tick_hotkeys();
  EXPECT_FALSE(a.overlay_enabled);
  desktop->vks_down = {'P'};
  probe(a)._tick_hotkeys();
  EXPECT_TRUE(a.overlay_enabled);
}

TEST_F(DesktopTest, MessagesAreIgnoredWhileUnregisteredButKeysStillAct) {
  // Refusing a single id before start() is enough to leave the whole set counted as unregistered.
  desktop->failing_hotkey_ids = {40961};
  App& a = start();
  ASSERT_FALSE(a.desktop_panel.global_hotkeys_registered);
  desktop->queued_hotkeys = {40962};
  probe(a)._tick_hotkeys();
  EXPECT_FALSE(probe(a)._meter_running());
  desktop->ctrl = desktop->alt = true;
  desktop->vks_down = {'S'};
  probe(a)._tick_hotkeys();
  EXPECT_TRUE(probe(a)._meter_running());
  // A message that arrived while unregistered never acts later.
  desktop->vks_down.clear();
  desktop->queued_hotkeys = {40962};
  // This tick must take the message off the queue and drop it. If it stayed there, the tick after
  // registering would deliver it and stop the meter, which the last check would catch.
  probe(a)._tick_hotkeys();
  desktop->failing_hotkey_ids.clear();
  probe(a)._register_global_hotkeys();
  ASSERT_TRUE(a.desktop_panel.global_hotkeys_registered);
  probe(a)._tick_hotkeys();
  EXPECT_TRUE(probe(a)._meter_running());
}

// ---- Notification sound

constexpr const char* kDay = "ZolvaChatLog_2026_03_01.html";

class SoundTest : public DesktopTest {
 protected:
  // The sound file and one log line exist before the start, and the first tick reads that line as
  // history. Lines appended afterwards are the ones that may sound.
  App& start_sounding() {
    prog_.write("resources/0080.wav", tiny_wav());
    write_log(kDay, log_line(1, "#ffffff", "before start"));
    // The second colour is enabled by the number 1 instead of true, and the first sound test
    // relies on it counting as on.
    App& a = start(Json{{"tab_sound_enabled", {{"#ffffff", true}, {"#c896c8", 1}}}, {"sound_volume", 0.5}});
    probe(a)._tick();
    return a;
  }
  // Appends the lines in one write, so a single tick finds them together. Times rise by one from
  // sec: two lines from 50 get 50 and 51. Callers pass later starts to keep the log in order.
  void lines(int n, const std::string& color, int sec = 10) {
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes += log_line(sec + i, color, "line " + std::to_string(i));
    append_log(kDay, bytes);
  }
};

TEST_F(SoundTest, TenLinesInOneTickGiveOneScaledSound) {
  App& a = start_sounding();
  EXPECT_TRUE(desktop->played().empty());  // the first tick plays nothing
  lines(10, "#ffffff");
  probe(a)._tick();
  ASSERT_TRUE(desktop->wait_played(1));
  // The sound is played off the tick, so the busy flag must drop before the next line is added;
  // otherwise that line's sound could be dropped as overlapping.
  ASSERT_TRUE(settles(a.desktop_panel._notify_sound_busy));
  EXPECT_EQ(desktop->played(), Strings{scale_wav_volume(tiny_wav(), 0.5)});
  lines(1, "#c896c8", 30);
  probe(a)._tick();
  ASSERT_TRUE(desktop->wait_played(2));
  EXPECT_TRUE(settles(a.desktop_panel._notify_sound_busy));
}

// A playback that ends at once (a missing device, a tiny file) lowers the
// busy flag before the tick's next line asks: still one sound for the tick.
TEST_F(SoundTest, PlaybackEndingMidTickStillGivesOneSound) {
  App& a = start_sounding();
  // The hook waits at the sound step until playback has ended, so the busy flag cannot be what
  // silences the second and third lines. Only a limit per tick can keep it at one sound.
  a.consumer_trace = [&](std::string_view op, std::string_view) {
    if (op == "_play_tab_sound")
      settles(a.desktop_panel._notify_sound_busy);  // the last line's worker is done
  };
  lines(3, "#ffffff");
  probe(a)._tick();
  ASSERT_TRUE(desktop->wait_played(1));
  ASSERT_TRUE(settles(a.desktop_panel._notify_sound_busy));
  EXPECT_EQ(desktop->played().size(), 1u);
  lines(1, "#ffffff", 30);
  probe(a)._tick();  // the next tick sounds again
  EXPECT_TRUE(desktop->wait_played(2));
  EXPECT_TRUE(settles(a.desktop_panel._notify_sound_busy));
}

TEST_F(SoundTest, SilentColoursResetAndBusyTimesGiveNoSound) {
  App& a = start_sounding();
  lines(3, "#ff64ff");      // off
  lines(3, "#123456", 20);  // not one of the eight
  probe(a)._tick();
  probe(a)._reset_display();
  // Playback is held before the line is added, so the sound is still busy when the second tick
  // comes with two more lines.
  desktop->hold_sounds();
  lines(1, "#ffffff", 40);
  probe(a)._tick();
  lines(2, "#ffffff", 50);  // while the first still plays: dropped
  probe(a)._tick();
  desktop->release_sounds();
  ASSERT_TRUE(desktop->wait_played(1));
  ASSERT_TRUE(settles(a.desktop_panel._notify_sound_busy));
  // Leaves time for a wrongly queued second sound to turn up before the count is taken.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(desktop->played().size(), 1u);
}

TEST_F(SoundTest, MissingFileIsLookedForAgainAndALoadedOneIsKept) {
  // start_sounding() is not used because it would write the sound file, which has to be missing at
  // first. The empty log gives the first tick nothing to report.
  write_log(kDay, "");
  App& a = start(Json{{"tab_sound_enabled", {{"#ffffff", true}}}, {"sound_volume", 1.0}});
  probe(a)._tick();
  lines(1, "#ffffff");
  probe(a)._tick();
  // A failed load is not remembered, so the file written next is found without a restart.
  EXPECT_FALSE(a.desktop_panel._notify_wav_raw.has_value());
  const auto wav = prog_.write("resources/0080.wav", tiny_wav());
  lines(1, "#ffffff", 20);
  probe(a)._tick();
  ASSERT_TRUE(desktop->wait_played(1));
  ASSERT_TRUE(settles(a.desktop_panel._notify_sound_busy));
  EXPECT_EQ(desktop->played()[0], tiny_wav());  // full volume: the file's bytes as stored
  // With the file gone, the next sound can come only from the bytes kept in memory.
  std::filesystem::remove(wav);
  lines(1, "#ffffff", 30);
  probe(a)._tick();
  EXPECT_TRUE(desktop->wait_played(2));
}

TEST_F(SoundTest, NoSoundPlayerMeansNoSound) {
  desktop->sound_exists = false;
  App& a = start_sounding();
  lines(1, "#ffffff");
  probe(a)._tick();
  // Without a player the work stops early: no playback is marked as busy and the sound file is not
  // even loaded.
  EXPECT_FALSE(a.desktop_panel._notify_sound_busy->load());
  EXPECT_FALSE(a.desktop_panel._notify_wav_raw.has_value());
}

}  // namespace
}  // namespace zolva::test
