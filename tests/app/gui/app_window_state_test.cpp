// Window state: start-up application, chat collapse, the debounced saves and
// sub-window geometry, the icon and the theme.
#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "app/gui/app_fixture.h"
#include "app/gui/top_area.h"
#include "core/geometry.h"
#include "support/app_probe.h"

namespace zolva::test {
namespace {

void spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

std::string geometry_of(const QWidget* w) { return App::_window_geometry_text(w); }

class WindowStateTest : public AppFixture {};

TEST_F(WindowStateTest, FirstStartWritesOnlyTopmostAndEndsWithTheChatStatus) {
  App& a = start();
  EXPECT_EQ(stored(), Json({{"topmost", false}}));
  EXPECT_EQ(a.status_var.get(), "チャット表示: 通常");
  EXPECT_TRUE(a._notebook_visible);
  EXPECT_EQ(a.root->size(), QSize(1200, 760));
  EXPECT_EQ(a.root->windowTitle().toStdString(), "Zolva ログビューア");
}

TEST_F(WindowStateTest, CollapseAndExpandGeometries) {
  App& a = start();
  App::_apply_geometry_text(a.root, "700x640+30+40");
  const std::string before = geometry_of(a.root);  // no narrower than its contents allow
  ASSERT_LT(a.root->width(), 900);
  a.chat_collapsed_var.set(true);
  probe(a)._apply_chat_collapsed(true);
  EXPECT_EQ(a.status_var.get(), "チャット表示: 折りたたみ");
  EXPECT_FALSE(a.chat_tabs.notebook->isVisibleTo(a.root));
  EXPECT_EQ(a.root->width(), 900);  // widened to the least collapsed width
  EXPECT_EQ(a.root->height(), a.root->sizeHint().height());
  EXPECT_LT(a.root->height(), 200);
  EXPECT_EQ(a.root->pos(), QPoint(30, 40));
  EXPECT_EQ(a._expanded_geometry, before);
  EXPECT_TRUE(a._window_state_save_timer->isActive());

  probe(a)._apply_chat_collapsed(true);  // already collapsed: only the status line
  EXPECT_EQ(a.root->width(), 900);

  a.chat_collapsed_var.set(false);
  probe(a)._apply_chat_collapsed(true);
  EXPECT_EQ(geometry_of(a.root), before);
  EXPECT_EQ(a.status_var.get(), "チャット表示: 通常");

  a.chat_collapsed_var.set(true);
  probe(a)._apply_chat_collapsed(true);
  a._expanded_geometry.clear();
  a.chat_collapsed_var.set(false);
  probe(a)._apply_chat_collapsed(true);
  EXPECT_EQ(a.root->size(), QSize(1200, 760));
}

TEST_F(WindowStateTest, CollapsedStartKeepsTheStoredExpandedGeometry) {
  struct Case {
    Json cfg;
    QSize size_after_uncheck;  // the collapsed size stands in, as far as the chat allows
  };
  // Sizes within the offscreen screen (800x600): larger ones are fitted to it.
  const Case cases[] = {
      {Json{{"chat_collapsed", true},
            {"window_geometry", "700x150+10+20"},
            {"window_geometry_expanded", "760x500+10+20"}},
       QSize(760, 500)},
      {Json{{"chat_collapsed", true}, {"window_geometry", "700x150+10+20"}}, QSize(700, 150)},
  };
  for (const Case& c : cases) {
    App& a = start(c.cfg);
    EXPECT_EQ(a.status_var.get(), "チャット表示: 折りたたみ");
    EXPECT_FALSE(a._notebook_visible);
    EXPECT_EQ(a.top_area->collapse_check->isChecked(), true);
    a.top_area->collapse_check->click();  // the user unchecks it
    EXPECT_FALSE(a.chat_collapsed_var.get());
    EXPECT_EQ(a.root->pos(), QPoint(10, 20));
    EXPECT_EQ(a.root->size(), c.size_after_uncheck.expandedTo(a.root->minimumSize()));
    app.reset();
    delete root.data();
  }
}

TEST_F(WindowStateTest, StartUpIgnoresGeometriesOffTheScreen) {
  App& a = start(Json{{"window_geometry", "640x480+100000+10"}, {"overlay_alpha", 5}});
  EXPECT_EQ(a.root->size(), QSize(1200, 760));
  EXPECT_EQ(a._expanded_geometry, "");
  EXPECT_EQ(a.alpha_var.get(), 1.0);
}

TEST_F(WindowStateTest, StateSaveWritesEveryKeyAndKeepsOthers) {
  persist_config(Json{{"my_own_key", {1, 2}}});
  write_log("ZolvaChatLog_2026_03_01.html", log_line(1, "#ffffff", "x"));
  App& a = start();
  probe(a)._tick();
  App::_apply_geometry_text(a.root, "1000x700+5+6");
  probe(a)._save_window_state();
  Json s = stored();
  EXPECT_EQ(s["my_own_key"], Json({1, 2}));
  EXPECT_EQ(s["window_geometry"], "1000x700+5+6");
  EXPECT_EQ(s["window_geometry_expanded"], "1000x700+5+6");
  EXPECT_EQ(s["overlay_alpha"], 0.82);
  EXPECT_EQ(s["topmost"], false);
  EXPECT_EQ(s["overlay"], false);
  EXPECT_EQ(s["chat_collapsed"], false);
  EXPECT_EQ(s["tab_order"], Json({"ALL", "#ffffff"}));
  EXPECT_EQ(s["selected_tab"], "ALL");
  EXPECT_EQ(s["tab_labels"].size(), 9u);

  a.chat_collapsed_var.set(true);
  probe(a)._apply_chat_collapsed(true);
  probe(a)._save_window_state();
  s = stored();
  EXPECT_EQ(s["window_geometry"], geometry_of(a.root));
  EXPECT_EQ(s["window_geometry"], "1000x" + std::to_string(a.root->height()) + "+5+6");
  EXPECT_EQ(s["window_geometry_expanded"], "1000x700+5+6");
  EXPECT_EQ(s["chat_collapsed"], true);
}

TEST_F(WindowStateTest, SavesAreDebouncedAndShutdownSavesAtOnce) {
  App& a = start();
  probe(a)._queue_save_window_state();
  spin(200);
  probe(a)._queue_save_window_state();  // restarts the wait
  spin(350);
  EXPECT_FALSE(stored().contains("window_geometry"));
  spin(300);
  EXPECT_TRUE(stored().contains("window_geometry"));

  persist_config(Json{{"window_geometry", nullptr}});
  a._on_close();
  EXPECT_TRUE(a._is_app_closing);
  EXPECT_TRUE(stored()["window_geometry"].is_string());
  EXPECT_FALSE(a._tick_timer->isActive());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(root.isNull());
}

// A hand-edited 99999x99999 opens no window larger than the screen, neither
// the main window nor a sub-window, and what is saved is what is shown.
TEST_F(WindowStateTest, AbsurdSizesAreFittedToTheScreenAndSavedAsShown) {
  persist_config(Json{{"window_geometry", "99999x99999+0+0"},
                      {"window_geometry_expanded", "99999x99999+0+0"},
                      {"meter_window_geometry", "99999x99999+0+0"}});
  App& a = start(stored());
  const QRect area = a.root->screen()->availableGeometry();
  // On the screen, and no larger than it unless the window's least size is.
  const auto inside = [&](const QWidget* w) {
    return area.contains(w->pos()) && w->width() <= std::max(area.width(), w->minimumWidth()) &&
           w->height() <= std::max(area.height(), w->minimumHeight());
  };
  EXPECT_TRUE(inside(a.root)) << geometry_of(a.root);

  probe(a)._open_meter_window();
  ASSERT_TRUE(a.meter_panel.meter_win);
  EXPECT_TRUE(inside(a.meter_panel.meter_win)) << geometry_of(a.meter_panel.meter_win);

  probe(a)._save_window_state();
  probe(a)._close_meter_window();
  for (const char* key : {"window_geometry", "window_geometry_expanded", "meter_window_geometry"}) {
    const auto saved = parse_geometry_string(stored()[key].get<std::string>());
    ASSERT_TRUE(saved) << key;
    EXPECT_LE(saved->width, std::max(area.width(), a.root->minimumWidth())) << key;
    EXPECT_LE(saved->height, std::max(area.height(), a.root->minimumHeight())) << key;
  }
  EXPECT_EQ(stored()["window_geometry"], geometry_of(a.root));
}

// What a window was given is what is saved while the window reads back
// within a pixel of it: at 150 % Qt reads sizes and places back through
// device pixels, and windows saved as read shrank and crept at every start.
// Shown on the screen at 150 % beside the desktop, where it must come back
// as given.
TEST_F(WindowStateTest, GeometryComesBackAsGivenAtAFractionalScale) {
  start();
  QWidget w;
  const QString small = QStringLiteral("small");
  for (QScreen* s : QGuiApplication::screens())
    if (s->name() == small) w.setScreen(s);
  const QRect area = w.screen()->availableGeometry();
  const std::string given = format_geometry({861, 561, area.x() + 101, area.y() + 81});
  ASSERT_TRUE(App::_apply_geometry_text(&w, given));
  w.show();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(geometry_of(&w), given);

  w.resize(860, 562);  // a device pixel off either way
  EXPECT_EQ(geometry_of(&w), given);
  w.resize(700, 500);  // the player's own resize
  EXPECT_EQ(geometry_of(&w), format_geometry({700, 500, w.x(), w.y()}));
}

TEST_F(WindowStateTest, SubWindowGeometryIsRestoredWhenVisibleAndSavedAfterMoves) {
  App& a = start();
  QWidget sub;
  sub.resize(300, 200);
  persist_config(
      Json{{"meter_window_geometry", " 500x400+20+30 "}, {"tasks_window_geometry", "500x400+99999+30"}});
  probe(a)._restore_window_geometry(&sub, "meter_window_geometry");
  EXPECT_EQ(geometry_of(&sub), "500x400+20+30");
  probe(a)._restore_window_geometry(&sub, "tasks_window_geometry");
  EXPECT_EQ(geometry_of(&sub), "500x400+20+30");
  probe(a)._restore_window_geometry(&sub, "missing_key");
  EXPECT_EQ(geometry_of(&sub), "500x400+20+30");

  sub.show();  // a hidden widget hears of its moves only when shown
  QCoreApplication::sendPostedEvents();
  probe(a)._bind_window_geometry_persist(&sub, "meter_window_geometry");
  sub.resize(510, 410);
  sub.move(25, 35);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(a._window_save_after_ids.count("meter_window_geometry"), 1u);
  spin(450);
  EXPECT_EQ(stored()["meter_window_geometry"], "510x410+25+35");
  EXPECT_TRUE(a._window_save_after_ids.empty());
}

// A window the player left on the second monitor comes back there, fitted
// to that monitor, not refused as being off the first one.
TEST_F(WindowStateTest, PlacesOnTheSecondMonitorComeBack) {
  // Headless runs have two screens; a real desktop may have one.
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() < 2) GTEST_SKIP() << "one screen";
  const QRect second = screens[1]->geometry();
  ASSERT_GT(second.x(), 0);
  const auto on_second = [&](const QWidget* w) {
    return w->x() >= second.x() && w->x() + w->width() <= second.x() + second.width();
  };
  const int x = second.x() + 100;
  const std::string main_place = format_geometry({900, 450, x, 100});
  App& a = start(Json{{"window_geometry", main_place}});
  EXPECT_EQ(geometry_of(a.root), main_place);

  QWidget sub;
  sub.resize(300, 200);
  struct Case {
    Geometry stored;
    bool restored;
  };
  const Case cases[] = {
      {{500, 400, x + 200, 50}, true},
      {{500, 400, second.x() + second.width() - 200, 50}, true},   // hangs over the edge: moved in
      {{500, 400, second.x() + second.width() + 900, 50}, false},  // on no screen
  };
  for (const Case& c : cases) {
    sub.move(10, 10);
    persist_config(Json{{"meter_window_geometry", format_geometry(c.stored)}});
    probe(a)._restore_window_geometry(&sub, "meter_window_geometry");
    SCOPED_TRACE(format_geometry(c.stored));
    EXPECT_EQ(on_second(&sub), c.restored) << geometry_of(&sub);
    if (c.restored) {
      EXPECT_EQ(sub.size(), QSize(500, 400));
    }
  }
}

TEST_F(WindowStateTest, WindowIconFromTheResourceFolder) {
  {
    App& a = start();  // no icon files: nothing fails
    EXPECT_FALSE(a._app_icon_loaded);
    app.reset();
    delete root.data();
  }
  std::filesystem::create_directories(prog_.path() / "resources");
  prog_.write("resources/zolvalogviewer_icon.ico", "not an icon");
  prog_.write("resources/zolvalogviewer_icon.png", "\x89PNG damaged");
  {
    App& a = start();  // damaged files: still nothing fails
    EXPECT_FALSE(a._app_icon_loaded);
    app.reset();
    delete root.data();
  }
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(QColor("#4f76ff"));
  ASSERT_TRUE(
      img.save(QString::fromStdString((prog_.path() / "resources" / "zolvalogviewer_icon.png").string())));
  App& a = start();
  EXPECT_TRUE(a._app_icon_loaded);
  EXPECT_FALSE(a.root->windowIcon().isNull());
  QWidget sub;
  probe(a)._apply_window_icon(&sub);
  EXPECT_EQ(sub.windowIcon().cacheKey(), a._app_icon_photo.cacheKey());
}

TEST_F(WindowStateTest, ThemeColoursTheTabs) {
  write_log("ZolvaChatLog_2026_03_01.html", log_line(1, "#ffffff", "x"));
  App& a = start();
  probe(a)._tick();
  a.root->show();
  QCoreApplication::processEvents();
  QTabBar* bar = a.chat_tabs.notebook->tabBar();
  const QImage image = bar->grab().toImage();
  auto colour_at = [&](int index) {
    const QRect r = bar->tabRect(index);
    return QColor(image.pixel(r.left() + 3, r.top() + 3)).name();
  };
  EXPECT_EQ(a.chat_tabs.notebook->currentIndex(), 0);
  EXPECT_EQ(colour_at(0), "#3657c8");
  EXPECT_EQ(colour_at(1), "#241b3a");
  EXPECT_EQ(a.top_area->status_label->palette().color(QPalette::WindowText).name(), "#ffe082");
}

}  // namespace
}  // namespace zolva::test
