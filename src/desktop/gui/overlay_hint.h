#pragma once
// A short hint over a window naming the key that leaves overlay mode: the
// windows take no clicks then, and without a notification area that key is
// the only way out. The hint takes no clicks itself and goes by itself.
#include <QLabel>

class QTimer;

namespace zolva {

class OverlayHint : public QLabel {
 public:
  static constexpr int SHOWN_MS = 6000;

  // A child of `over`, hidden until show_text().
  explicit OverlayHint(QWidget* over);

  // Shows `text` in the middle of the window for SHOWN_MS, from now.
  void show_text(const QString& text);
  QTimer* hide_timer() const { return hide_timer_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  QTimer* hide_timer_;
};

}  // namespace zolva
