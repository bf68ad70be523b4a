#pragma once
// Keeps one window's place and size: attached when the window is built, it
// makes every move or resize of the window, and of any widget inside it,
// queue a save a fixed delay later (replacing one already queued). As the
// window's child it goes with the window, and so does a save still queued.
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace zolva {

class GeometryGuard : public QObject {
 public:
  // `queue` runs on each configure event (it normally calls queue());
  // `save` when the delay runs out.
  GeometryGuard(QWidget* window, int delay_ms, std::function<void()> queue, std::function<void()> save);

  // The guard attached to the window, if any.
  static GeometryGuard* of(const QWidget* window);

  // (Re)starts the delay.
  void queue();
  // Drops a queued save without saving.
  void cancel();
  bool pending() const;

 private:
  QTimer timer_;
};

}  // namespace zolva
