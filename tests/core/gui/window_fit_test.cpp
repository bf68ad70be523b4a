// A window opens within the screen it opens on: its least size, its size and
// its place, frame included, on the 1920x1080 screen at 150 % that
// gui_test_main sets beside the desktop (1280x720 logical pixels).
#include "core/gui/window_fit.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

namespace zolva {
namespace {

QScreen* small_screen() {
  for (QScreen* s : QGuiApplication::screens())
    if (s->name() == QStringLiteral("small")) return s;
  return nullptr;
}

// Inside the area with the frame that fit_window_to_screen counted; the
// place is the frame's, the size the client's.
bool inside(const QWidget& w, const QRect& area) {
  const QMargins m = frame_margins_of(&w);
  return area.contains(QRect(w.pos(), w.size().grownBy(m)));
}

// Content whose least size is larger than the small screen.
std::unique_ptr<QWidget> tall_window(bool scrolled) {
  auto w = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(w.get());
  auto* content = new QWidget;
  content->setMinimumSize(1000, 1400);
  if (scrolled)
    layout->addWidget(scrolling(content, w.get()));
  else
    layout->addWidget(content);
  return w;
}

TEST(WindowFitTest, WindowsLargerThanTheScreenAreBroughtOntoIt) {
  QScreen* screen = small_screen();
  if (!screen) GTEST_SKIP() << "needs gui_test_main's offscreen screens";
  const QRect area = screen->availableGeometry();
  ASSERT_EQ(area.size(), QSize(1280, 720));

  struct Case {
    const char* name;
    QRect placed;  // client size, frame position
  } const cases[] = {
      {"default size meant for a larger screen", {area.x() + 40, 40, 980, 760}},
      {"foot below the edge", {area.x() + 100, 500, 600, 400}},
      {"right edge past the screen", {area.right() - 200, 10, 600, 400}},
      {"absurd", {area.x(), 0, 99999, 99999}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget w;
    w.resize(c.placed.size());
    w.move(c.placed.topLeft());
    fit_window_to_screen(&w);
    EXPECT_TRUE(inside(w, area)) << w.x() << "," << w.y() << " " << w.width() << "x" << w.height();
  }
  // One that fits stays where it is.
  QWidget fits;
  fits.resize(600, 400);
  fits.move(area.x() + 100, 100);
  fit_window_to_screen(&fits);
  EXPECT_EQ(fits.geometry().size(), QSize(600, 400));
  EXPECT_EQ(fits.pos(), QPoint(area.x() + 100, 100));
}

TEST(WindowFitTest, LeastSizeIsCappedAtTheScreenAndScrolledContentNeedsNoCap) {
  QScreen* screen = small_screen();
  if (!screen) GTEST_SKIP() << "needs gui_test_main's offscreen screens";
  const QRect area = screen->availableGeometry();
  const QRect room = area.marginsRemoved(frame_margins_of(nullptr));

  // Unscrolled: the layout's least size would not let the window fit.
  auto plain = tall_window(false);
  plain->move(area.topLeft());
  fit_window_to_screen(plain.get());
  EXPECT_LE(plain->minimumWidth(), room.width());
  EXPECT_LE(plain->minimumHeight(), room.height());
  plain->show();  // the layout takes over again only where nothing was set
  EXPECT_LE(plain->minimumHeight(), room.height());
  EXPECT_TRUE(inside(*plain, area));

  // Scrolled: the content keeps its size and the window its layout's least size.
  auto scrolled = tall_window(true);
  scrolled->resize(1100, 1500);
  scrolled->move(area.topLeft());
  fit_window_to_screen(scrolled.get());
  scrolled->show();
  EXPECT_TRUE(inside(*scrolled, area));
  EXPECT_LT(scrolled->layout()->totalMinimumSize().height(), room.height());
  auto* scroll = scrolled->findChild<QScrollArea*>();
  ASSERT_TRUE(scroll);
  EXPECT_EQ(scroll->widget()->height(), 1400);
}

}  // namespace
}  // namespace zolva
