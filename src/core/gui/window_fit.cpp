#include "core/gui/window_fit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "core/geometry.h"

namespace zolva {

namespace {

// Windows 10 at 100 % to 200 %: a caption of about 31 logical pixels and an
// invisible resizing border of 7 to 8 around it; X11 window managers draw
// less, in device pixels.
constexpr QMargins GUESSED_FRAME{8, 32, 8, 8};

ScreenArea area_of(const QScreen* screen) {
  const QRect r = screen ? screen->availableGeometry() : QRect();
  return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace

QScreen* screen_of_window(const QWidget* window) {
  // Where the title bar starts, then the middle: a window far too large
  // belongs to the screen the player sees its corner on.
  if (window && window->testAttribute(Qt::WA_Moved))
    for (const QPoint at : {window->pos(), window->frameGeometry().center()})
      if (QScreen* s = QGuiApplication::screenAt(at)) return s;
  if (window)
    if (QScreen* s = window->screen()) return s;
  return QGuiApplication::primaryScreen();
}

QMargins frame_margins_of(const QWidget* window) {
  // Never more than the guess: while the window manager is still framing a
  // window, X11 reports offsets that are no frame.
  const auto real = [](const QWidget* w) {
    const QWindow* handle = w ? w->windowHandle() : nullptr;
    if (!handle || !w->isVisible()) return QMargins();
    const QMargins m = handle->frameMargins();
    return QMargins(
        std::clamp(m.left(), 0, GUESSED_FRAME.left()), std::clamp(m.top(), 0, GUESSED_FRAME.top()),
        std::clamp(m.right(), 0, GUESSED_FRAME.right()), std::clamp(m.bottom(), 0, GUESSED_FRAME.bottom()));
  };
  if (const QMargins own = real(window); !own.isNull()) return own;
  // Before it is shown: the frame around our other windows, from the same
  // window manager at the same scale. A guess too large would move a
  // window that fits, once, at every start that opens it near an edge.
  // Framed windows only (no menus or tips); the widest frame among them.
  QMargins widest;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other->windowType() != Qt::Window || other->windowFlags().testFlag(Qt::FramelessWindowHint)) continue;
    const QMargins m = real(other);
    widest = QMargins(std::max(widest.left(), m.left()), std::max(widest.top(), m.top()),
                      std::max(widest.right(), m.right()), std::max(widest.bottom(), m.bottom()));
  }
  return widest.isNull() ? GUESSED_FRAME : widest;
}

void fit_window_to_screen(QWidget* window) {
  if (!window) return;
  const QScreen* screen = screen_of_window(window);
  const ScreenArea area = area_of(screen);
  if (area.width <= 0 || area.height <= 0) return;
  QMargins m = frame_margins_of(window);
  // At a fractional scale the frame comes in whole logical pixels, rounded:
  // a pixel more keeps its last device pixel on the screen.
  if (const qreal r = screen->devicePixelRatio(); r != std::floor(r)) m += QMargins(0, 0, 1, 1);
  const FrameMargins frame{m.left(), m.top(), m.right(), m.bottom()};

  // A layout raises a window's least size to its own unless one was set, so
  // the cap is set only where it is needed and then holds.
  QSize least = window->minimumSize();
  if (QLayout* layout = window->layout()) {
    layout->activate();
    least = least.expandedTo(layout->totalMinimumSize());
  }
  const Size capped = least_size_within({least.width(), least.height()}, area, frame);
  if (capped.width < least.width() || capped.height < least.height())
    window->setMinimumSize(capped.width, capped.height);

  const Geometry now{window->width(), window->height(), window->x(), window->y()};
  const Geometry fit = fit_geometry_to_area(now, area, frame);
  if (fit.width != now.width || fit.height != now.height) window->resize(fit.width, fit.height);
  // Never placed: the window manager places a window that fits.
  const bool placed = window->testAttribute(Qt::WA_Moved) || window->isVisible();
  if (placed && (fit.x != now.x || fit.y != now.y)) window->move(fit.x, fit.y);
}

QScrollArea* scrolling(QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidget(content);
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  return scroll;
}

}  // namespace zolva
