// The tray icon's image and both menus through the application object.
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

#include "app/gui/app_fixture.h"
#include "app/gui/top_area.h"
#include "desktop/gui/tray.h"
#include "desktop/hotkey_settings.h"
#include "support/app_probe.h"

namespace zolva::test {
namespace {

// A copy of what one menu entry shows. Being plain values, it stays usable after the menu is
// rebuilt and its actions are gone. Separators leave both flags false.
struct Shown {
  std::string text;  // "-" for a separator
  bool checkable = false;
  bool checked = false;
};

// Keeps the order of the menu's actions and counts separators as entries, so an index here matches
// the same index in kEntries: 0 is the overlay switch, 1 the topmost switch.
std::vector<Shown> shown(const QMenu& menu) {
  std::vector<Shown> out;
  for (const QAction* a : menu.actions())
    out.push_back(a->isSeparator() ? Shown{"-"}
                                   : Shown{a->text().toStdString(), a->isCheckable(), a->isChecked()});
  return out;
}

std::vector<std::string> texts(const QMenu& menu) {
  std::vector<std::string> out;
  for (const Shown& s : shown(menu)) out.push_back(s.text);
  return out;
}

// One list serves both menus: they differ in the operations behind the entries, not in texts or
// order. The two switches must stay in front, since tests address them by index.
const std::vector<std::string> kEntries = {"オーバーレイ",
                                           "常に手前に表示",
                                           "-",
                                           "計測画面を表示",
                                           "計測開始／停止",
                                           "計測リセット",
                                           "計測履歴",
                                           "-",
                                           "課題管理画面",
                                           "課題追跡画面",
                                           "-",
                                           "争奪戦補助",
                                           "-",
                                           "トリガー管理",
                                           "位置調整",
                                           "トリガー表示",
                                           "タイマー表示",
                                           "-",
                                           "設定",
                                           "終了"};

class AppTrayTest : public AppFixture {
 protected:
  // Takes the entries straight from the application's own builders, so a test needs neither a
  // notification area nor an open menu.
  void fill(QMenu& menu, bool tray) {
    fill_menu(menu, tray ? probe(*app)._tray_menu_entries() : probe(*app)._popup_menu_entries());
  }
  // Finds an entry by its exact text, first match first. A miss is recorded with ADD_FAILURE,
  // because the fatal ASSERT macros cannot be used in a function that returns a value.
  QAction* entry(QMenu& menu, const std::string& text) {
    for (QAction* a : menu.actions())
      if (a->text().toStdString() == text) return a;
    ADD_FAILURE() << "no entry " << text;
    return nullptr;
  }
};

TEST_F(AppTrayTest, BothMenusListTheirEntriesInOrder) {
  start();
  for (bool tray : {true, false}) {
    QMenu menu;
    fill(menu, tray);
    EXPECT_EQ(texts(menu), kEntries) << (tray ? "tray" : "popup");
    const std::vector<Shown> s = shown(menu);
    // Checkable means index 0 or 1 and nothing else; separators pass as well, because their flag
    // stays false.
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i].checkable, i < 2) << s[i].text;
    EXPECT_FALSE(menu.isTearOffEnabled());
  }
}

TEST_F(AppTrayTest, EachEntryReachesItsOperation) {
  struct Case {
    const char* entry;
    const char* tray_op;
    const char* popup_op;
  };
  // The tray menu toggles the windows; the popup menu only opens them.
  const Case cases[] = {
      {"オーバーレイ", "_toggle_overlay_from_tray", "_apply_overlay_from_popup"},
      {"常に手前に表示", "_toggle_topmost_from_tray", "_apply_topmost_from_popup"},
      {"計測画面を表示", "_toggle_meter_window", "_open_meter_window"},
      {"計測開始／停止", "_toggle_meter", "_toggle_meter"},
      {"計測リセット", "_reset_meter", "_reset_meter"},
      {"課題管理画面", "_toggle_tasks_window", "_open_tasks_window"},
      {"課題追跡画面", "_toggle_tasks_overlay_window", "_open_tasks_overlay_window"},
      {"争奪戦補助", "_toggle_abandon_window", "_open_abandon_window"},
      {"トリガー管理", "_toggle_trigger_window", "_open_trigger_window"},
      {"位置調整", "_toggle_trigger_adjusting", "_toggle_trigger_adjusting"},
      {"トリガー表示", "_toggle_trigger_text_overlay", "_open_trigger_text_overlay"},
      {"タイマー表示", "_toggle_trigger_timer_overlay", "_open_trigger_timer_overlay"},
      {"設定", "_open_settings", "_open_settings"},
      {"終了", "_on_close", "_on_close"},
  };
  // The last case closes the application, so the second menu needs a newly started one. For the
  // same reason "終了" has to remain at the end of the table.
  for (bool tray : {true, false}) {
    start();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.entry);
      QMenu menu;
      fill(menu, tray);
      // Cleared after the menu is filled and just before the trigger, so that the first recorded
      // call belongs to this entry and not to an earlier one.
      calls.clear();
      entry(menu, c.entry)->trigger();
      ASSERT_FALSE(calls.empty());
      // The first call alone is compared; whatever the operation calls in its turn may follow it
      // in the list.
      EXPECT_EQ(calls.front().first, tray ? c.tray_op : c.popup_op);
    }
    // The entries' effects, where they are built.
    EXPECT_TRUE(app->_is_app_closing);
    EXPECT_TRUE(app->settings_win);
    // The application is destroyed before its root widget, and both are gone before the next pass
    // calls start() again.
    app.reset();
    delete root.data();
  }
}

TEST_F(AppTrayTest, SwitchEntriesFlipTheSwitchAndReport) {
  start();
  for (bool tray : {true, false}) {
    app->topmost_var.set(false);  // overlay mode turned it on
    app->_apply_topmost();
    QMenu menu;
    fill(menu, tray);
    entry(menu, "常に手前に表示")->trigger();
    EXPECT_TRUE(app->topmost_var.get());
    EXPECT_EQ(app->status_var.get(), "常に手前: ON");
    // Filled anew before the next choice, as the entries carry the state they had when they were
    // built.
    fill(menu, tray);
    entry(menu, "常に手前に表示")->trigger();
    EXPECT_FALSE(app->topmost_var.get());
    EXPECT_EQ(app->status_var.get(), "常に手前: OFF");
    fill(menu, tray);
    entry(menu, "オーバーレイ")->trigger();
    EXPECT_TRUE(app->overlay_var.get());
    EXPECT_TRUE(app->overlay_enabled);
    EXPECT_EQ(app->status_var.get(), "オーバーレイ: ON");
    fill(menu, tray);
    entry(menu, "オーバーレイ")->trigger();
    EXPECT_FALSE(app->overlay_var.get());
  }
  // The main window's own check button changes the switch silently.
  app->status_var.set("");
  app->topmost_var.set(true);
  app->_apply_topmost();
  EXPECT_EQ(app->status_var.get(), "");
}

TEST_F(AppTrayTest, CheckMarksFollowSwitchesChangedAnywhere) {
  start();
  struct Step {
    const char* how;
    std::function<void(App&)> change;
    bool overlay, topmost;
  };
  // The steps build on one another, with no reset between them. As (overlay, topmost) the state
  // runs (on, on), (on, off), (off, off), (off, on), (on, on); moving a step changes what the
  // later ones must expect.
  const Step steps[] = {
      {"overlay hotkey", [](App& a) { a._flip_overlay(); }, true, true},
      {"main window's topmost box",
       [](App& a) {
         // A check box has already changed its variable when its handler runs, so the step sets
         // the variable first and then calls the handler.
         a.topmost_var.set(false);
         a._apply_topmost();
       },
       true, false},
      {"main window's overlay box",
       [](App& a) {
         a.overlay_var.set(false);
         a._toggle_overlay();
       },
       false, false},
      {"popup menu",
       [](App& a) {
         a.topmost_var.set(true);
         a._apply_topmost_from_popup();
       },
       false, true},
      {"tray menu", [](App& a) { a._flip_overlay(); }, true, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.how);
    s.change(*app);
    // Both menus are built after the change, whichever control made it, to show that they read the
    // same state.
    for (bool tray : {true, false}) {
      QMenu menu;
      fill(menu, tray);
      const std::vector<Shown> got = shown(menu);
      EXPECT_EQ(got[0].checked, s.overlay) << tray;
      EXPECT_EQ(got[1].checked, s.topmost) << tray;
    }
  }
}

TEST_F(AppTrayTest, TrayMenuIsRebuiltWhenItOpens) {
  start();
  // Counts how often the icon asks for its entries.
  int built = 0;
  TrayIcon icon({"ZolvaLogViewer",
                 draw_fallback_tray_image(),
                 [&] {
                   ++built;
                   return probe(*app)._tray_menu_entries();
                 },
                 {}});
  EXPECT_EQ(icon.icon()->toolTip(), QStringLiteral("ZolvaLogViewer"));
  EXPECT_EQ(texts(*icon.menu()), kEntries);
  EXPECT_FALSE(shown(*icon.menu())[0].checked);
  // Set directly, without an operation that could refresh the menu, so the mark can change only
  // through the rebuild on opening.
  app->overlay_enabled = true;
  // Qt emits this signal just before a menu is shown; emitting it by hand needs no real display of
  // the menu.
  emit icon.menu()->aboutToShow();
  EXPECT_TRUE(shown(*icon.menu())[0].checked);
  // A choice that rebuilds the menu under itself is safe.
  QAction* topmost = icon.menu()->actions()[1];
  // Lends the local icon to the application, so that the choice refreshes this very menu while its
  // action is still being triggered. The pointer is taken back below, before the icon goes out of
  // scope.
  app->desktop_panel.tray_icon = &icon;
  topmost->trigger();
  EXPECT_TRUE(shown(*icon.menu())[1].checked);
  app->desktop_panel.tray_icon = nullptr;
  // One build for the first listing, one for the opening and one for the choice; further rebuilds
  // are allowed.
  EXPECT_GE(built, 3);
}

// Without a tray icon the hotkeys are the only way out of overlay mode: they
// keep a line of their own, which later outcomes (a login detected) never
// replace, and which follows new hotkeys.
TEST_F(AppTrayTest, WithoutNotificationAreaTheHotkeysStayInSight) {
  const std::filesystem::path game = prog_.path() / "game";
  std::filesystem::create_directories(game);
  // An empty file is enough: the login line expected below takes the name "Alice" from the file
  // name.
  prog_.write("game/Alice.profile", "");
  start(Json{{"zolva_install_dir", game.string()}});
  if (TrayIcon::available()) GTEST_SKIP() << "this desktop has a notification area";
  EXPECT_FALSE(app->desktop_panel.tray_icon);
  const std::string keys = "ホットキー: オーバーレイ Ctrl+Alt+O / 計測 Ctrl+Alt+S / リセット Ctrl+Alt+R";
  root->show();
  // Looks for a visible label with exactly this text, leaving out the status label, so a match
  // proves that the hotkeys have a line of their own. Visibility depends on the parents too, hence
  // root->show() before the first use.
  auto line = [&](const std::string& text) {
    for (const QLabel* l : root->findChildren<QLabel*>())
      if (l != app->top_area->status_label && l->isVisible() && l->text().toStdString() == text) return true;
    return false;
  };
  EXPECT_TRUE(line(keys));

  // Runs one poll directly rather than waiting for it. The status text must change while the
  // hotkey line stays.
  probe(*app)._poll_logged_in_character();
  EXPECT_EQ(app->status_var.get(), "ログイン検知: Alice");
  EXPECT_TRUE(line(keys));

  // All three hotkeys are handed over together; the two that do not change are passed back as they
  // are.
  app->desktop_panel.set_hotkeys({parse_hotkey("Ctrl+Alt+P", DEFAULT_OVERLAY_HOTKEY),
                                  app->desktop_panel.meter_hotkey_cfg, app->desktop_panel.reset_hotkey_cfg});
  EXPECT_TRUE(line("ホットキー: オーバーレイ Ctrl+Alt+P / 計測 Ctrl+Alt+S / リセット Ctrl+Alt+R"));
  // With no icon present, refreshing and stopping the tray must simply pass without a crash.
  probe(*app)._refresh_tray_menu();
  probe(*app)._stop_tray();
}

TEST_F(AppTrayTest, LeftClickMenuOpensAtThePointer) {
  start();
  probe(*app)._show_left_click_menu();
  ASSERT_TRUE(app->desktop_panel.popup_menu);
  EXPECT_EQ(texts(*app->desktop_panel.popup_menu), kEntries);
  EXPECT_TRUE(app->desktop_panel.popup_menu->isVisible());
  app->desktop_panel.popup_menu->close();
  // The closed menu is deleted through a posted event. No event loop runs here to deliver it, so
  // it is sent by hand before the pointer is expected to be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(app->desktop_panel.popup_menu);
}

TEST(TrayImageTest, DrawnImageFollowsTheTable) {
  const QImage img = draw_fallback_tray_image();
  ASSERT_EQ(img.size(), QSize(64, 64));
  struct Case {
    int x, y;
    QColor want;
    const char* what;
  };
  // The samples sit on both sides of the shapes' edges. From the pupil at (46, 28), points 5
  // pixels away, (51, 28) and (46, 23), are still eye, while (39, 28), 7 away, is its outline.
  // QColor compares alpha too, so these pixels must be opaque.
  const Case cases[] = {
      {0, 0, {25, 32, 45}, "background"},
      {63, 63, {25, 32, 45}, "background, far corner"},
      {6, 32, {132, 214, 255}, "frame outline, inside the box"},
      {10, 50, {34, 29, 70}, "frame fill"},
      {20, 19, {255, 245, 173}, "first bar"},
      {30, 30, {120, 227, 255}, "second bar"},
      {40, 41, {255, 142, 197}, "third bar, past the second's end"},
      {51, 28, {245, 248, 255}, "eye"},
      {46, 23, {245, 248, 255}, "eye, above the pupil"},
      {39, 28, {132, 214, 255}, "eye outline"},
      {46, 28, {71, 114, 255}, "pupil"},
  };
  for (const Case& c : cases) EXPECT_EQ(img.pixelColor(c.x, c.y), c.want) << c.what;
}

TEST(TrayImageTest, PngIsScaledElseTheDrawingStands) {
  TempDir dir;
  // Twice as wide as high, so the 64 by 64 result shows that the size is fixed whatever the shape
  // of the source.
  QImage big(200, 100, QImage::Format_ARGB32);
  big.fill(QColor(10, 200, 30));
  const auto png = dir.path() / "icon.png";
  ASSERT_TRUE(big.save(QString::fromStdString(png.string()), "PNG"));
  const QImage scaled = create_tray_image(png);
  EXPECT_EQ(scaled.size(), QSize(64, 64));
  EXPECT_EQ(scaled.pixelColor(32, 32), QColor(10, 200, 30));
  EXPECT_TRUE(scaled.hasAlphaChannel());

  const QImage drawn = draw_fallback_tray_image();
  EXPECT_EQ(create_tray_image(dir.path() / "missing.png"), drawn);
  EXPECT_EQ(create_tray_image(dir.write("broken.png", "not a png")), drawn);
  // A folder exists but holds no image data, so the fallback has to depend on the picture being
  // loaded, not on the path being there.
  EXPECT_EQ(create_tray_image(dir.path()), drawn);  // a folder
}

}  // namespace
}  // namespace zolva::test
