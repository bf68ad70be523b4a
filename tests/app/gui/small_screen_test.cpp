// Every window the player can open fits a screen of 1280x720 logical pixels
// (1920x1080 at 150 %) and a 1600x1000 one with 144 DPI fonts: what a
// window's content needs at least leaves room for its frame, and content
// taller than that scrolls instead. Esc closes the settings dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QTest>

#include "app/gui/app_fixture.h"
#include "app/gui/settings_dialog.h"
#include "support/app_probe.h"

namespace zolva::test {
namespace {

class SmallScreenTest : public AppFixture {
 protected:
  ~SmallScreenTest() override { QApplication::setFont(font_); }

  // What the layout asks at least, before any cap at the screen; a window
  // that draws itself (an overlay) has no layout, only its own least size.
  static QSize least_of(QWidget* w) {
    if (!w->layout()) return w->minimumSize();
    w->layout()->activate();
    return w->layout()->totalMinimumSize();
  }

  QFont font_ = QApplication::font();
};

TEST_F(SmallScreenTest, EveryWindowsLeastSizeLeavesRoomForItsFrame) {
  const QMargins frame(8, 32, 8, 8);  // as Windows frames a window at 150 %
  const struct {
    const char* name;
    double font_scale;
    QSize screen;
  } cases[] = {
      {"150 %: 1280x720 logical", 1.0, {1280, 720}},
      {"144 DPI fonts on 1600x1000", 1.5, {1600, 1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFont f = font_;
    f.setPointSizeF(font_.pointSizeF() * c.font_scale);
    QApplication::setFont(f);
    App& a = start();
    const QSize room = QRect(QPoint(), c.screen).marginsRemoved(frame).size();
    const auto check = [&](const char* title, QWidget* w) {
      ASSERT_TRUE(w) << title;
      const QSize least = least_of(w);
      EXPECT_LE(least.width(), room.width()) << title;
      EXPECT_LE(least.height(), room.height()) << title;
    };
    check("main window", a.root);
    for (const SubWindow& row : a.sub_windows()) {
      a._open_sub_window(row);
      check(row.title.data(), probe(a)._window_of(row).data());
    }
    a._on_close();
    app.reset();
    delete root.data();
  }
}

TEST_F(SmallScreenTest, EscClosesTheSettingsDialog) {
  App& a = start();
  const SubWindow& row = a.sub_window_titled("設定");
  a._open_sub_window(row);
  ASSERT_TRUE(a.settings_win);
  // Active, so that its shortcuts answer; the key goes to the field that has the focus.
  a.settings_win->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(a.settings_win));
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus ? focus : a.settings_win.data(), Qt::Key_Escape);
  EXPECT_FALSE(a.settings_win);
  EXPECT_TRUE(stored()["settings_window_geometry"].is_string());
}

}  // namespace
}  // namespace zolva::test
