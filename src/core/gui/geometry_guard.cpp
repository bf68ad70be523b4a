/*
 * Debounces window changes with a single-shot timer: a ConfigureWatcher reports each change
 * through the queue callback, queue() restarts the delay, and the timeout runs save.
 */
#include "core/gui/geometry_guard.h"

#include <QWidget>

#include "core/gui/configure_watcher.h"

namespace zolva {

GeometryGuard::GeometryGuard(QWidget* window, int delay_ms, std::function<void()> queue,
                             std::function<void()> save)
    : QObject(window) {
  setObjectName(QStringLiteral("zolva_geometry_guard"));
  timer_.setSingleShot(true);
  timer_.setInterval(delay_ms);
  connect(&timer_, &QTimer::timeout, this, [save = std::move(save)] {
    if (save) save();
  });
  new ConfigureWatcher(window, std::move(queue), this);
}

// The name does the matching: the class declares no Q_OBJECT, so the type alone would match any
// QObject child.
GeometryGuard* GeometryGuard::of(const QWidget* window) {
  return window ? window->findChild<GeometryGuard*>(QStringLiteral("zolva_geometry_guard"),
                                                    Qt::FindDirectChildrenOnly)
                : nullptr;
}

// Starting a running timer restarts it: with a 500 ms delay, calls at 0 and 300 ms give one save,
// at 800.
void GeometryGuard::queue() { timer_.start(); }

void GeometryGuard::cancel() { timer_.stop(); }

bool GeometryGuard::pending() const { return timer_.isActive(); }

}  // namespace zolva
