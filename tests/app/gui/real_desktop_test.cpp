// Overlay mode against the system's own windows, asked of the desktop
// itself rather than of what the program believes. Runs where the toolkit
// shows real windows (the Windows program under Wine: check.sh); elsewhere
// it is skipped.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

#include "app/gui/app.h"
#include "app/gui/app_fixture.h"
#include "desktop/desktop_platform.h"

namespace zolva::test {
namespace {

class RealDesktopTest : public AppFixture {};

TEST_F(RealDesktopTest, OverlayOutlivesTopmostFlipsAndLeavesTheWindowLayeredOpaque) {
  set_desktop_platform_factory({});
  const std::shared_ptr<DesktopPlatform> native = create_desktop_platform();
  if (!native->accepts_toolkit_platform(QGuiApplication::platformName().toStdString()))
    GTEST_SKIP() << "the toolkit shows no windows of the desktop backend here";
  App& a = start();
  root->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
  const auto state = [&] { return native->window_state(static_cast<NativeWindowId>(root->winId())); };
  if (!state()) GTEST_SKIP() << "this desktop cannot tell a window's state";

  a.overlay_var.set(true);
  a._toggle_overlay();
  ASSERT_TRUE(a.overlay_enabled);
  EXPECT_TRUE(state()->click_through);
  for (const bool topmost : {false, true}) {
    a.topmost_var.set(topmost);
    a._apply_topmost();
    QTest::qWait(50);
    EXPECT_TRUE(state()->click_through) << "topmost " << topmost;
  }

  a.overlay_var.set(false);
  a._toggle_overlay();
  QTest::qWait(50);
  EXPECT_FALSE(state()->click_through);
  EXPECT_EQ(state()->layered_alpha, 255);
}

}  // namespace
}  // namespace zolva::test
