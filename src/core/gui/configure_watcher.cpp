/*
 * Puts one event filter on a window and, recursively, on the widgets below it, and turns their
 * Move and Resize events into calls of a single callback.
 */
#include "core/gui/configure_watcher.h"

#include <QChildEvent>
#include <QEvent>
#include <QWidget>

namespace zolva {

ConfigureWatcher::ConfigureWatcher(QWidget* window, std::function<void()> on_configure, QObject* owner)
    : QObject(owner), on_configure_(std::move(on_configure)) {
  watch_tree(window);
}

void ConfigureWatcher::watch_tree(QObject* object) {
  if (!object->isWidgetType()) return;
  object->installEventFilter(this);
  for (QObject* child : object->children()) watch_tree(child);
}

bool ConfigureWatcher::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
      if (on_configure_) on_configure_();
      break;
    case QEvent::ChildAdded:
      // The new child may already hold widgets, so its whole subtree is walked; installing the
      // filter twice on one object still delivers each event once.
      watch_tree(static_cast<QChildEvent*>(event)->child());
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace zolva
