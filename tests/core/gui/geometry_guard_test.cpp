// The guard that keeps a window's geometry: one save after the last of a
// burst of moves, none after a cancel, none once the window is gone.
#include "core/gui/geometry_guard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <memory>

namespace zolva {
namespace {

void spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct Guarded {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  GeometryGuard* guard = nullptr;
  int saves = 0;

  Guarded() {
    window->resize(200, 100);
    window->show();
    QCoreApplication::sendPostedEvents();
    guard = new GeometryGuard(
        window.get(), 100, [this] { guard->queue(); }, [this] { ++saves; });
  }
};

TEST(GeometryGuardTest, SavesOnceAfterTheLastMove) {
  Guarded g;
  EXPECT_EQ(GeometryGuard::of(g.window.get()), g.guard);
  for (int i = 0; i < 5; ++i) {
    g.window->move(10 + i, 20);
    QCoreApplication::sendPostedEvents();
    spin(20);
  }
  EXPECT_TRUE(g.guard->pending());
  EXPECT_EQ(g.saves, 0);
  spin(250);
  EXPECT_EQ(g.saves, 1);
  EXPECT_FALSE(g.guard->pending());
}

TEST(GeometryGuardTest, ACancelledOrOrphanedSaveNeverRuns) {
  {
    Guarded g;
    g.window->resize(300, 120);
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(g.guard->pending());
    g.guard->cancel();
    spin(200);
    EXPECT_EQ(g.saves, 0);
  }
  int saves = 0;
  {
    auto window = std::make_unique<QWidget>();
    window->show();
    QCoreApplication::sendPostedEvents();
    auto* guard = new GeometryGuard(
        window.get(), 100, [] {}, [&saves] { ++saves; });
    guard->queue();
    window.reset();  // the guard, and its pending save, go with the window
  }
  spin(200);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(GeometryGuard::of(nullptr), nullptr);
}

}  // namespace
}  // namespace zolva
