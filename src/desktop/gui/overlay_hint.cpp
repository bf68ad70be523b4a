/*
 * Shows a label centred over a window for a fixed time. show_text sets the text, places and raises
 * the label and starts the timer that hides it; an event filter on the window centres it again on
 * a resize while it is visible.
 */
#include "desktop/gui/overlay_hint.h"

#include <QEvent>
#include <QTimer>

#include "core/gui/theme.h"

namespace zolva {

OverlayHint::OverlayHint(QWidget* over) : QLabel(over), hide_timer_(new QTimer(this)) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignCenter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  set_style_role(this, "Hint");
  hide_timer_->setSingleShot(true);
  hide_timer_->setInterval(SHOWN_MS);
  connect(hide_timer_, &QTimer::timeout, this, &QWidget::hide);
  over->installEventFilter(this);
  hide();
}

void OverlayHint::show_text(const QString& text) {
  setText(text);
  place();
  show();
  raise();
  // Starting a running timer restarts it, so a second text gets its full time.
  hide_timer_->start();
}

bool OverlayHint::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize && isVisible()) place();
  return QLabel::eventFilter(watched, event);
}

void OverlayHint::place() {
  const QWidget* over = parentWidget();
  ensurePolished();  // the style's padding counts in the size
  // Bounding by the window keeps the offsets from going negative. A label 120 wide in a window 300
  // wide starts at 90.
  const QSize size = sizeHint().boundedTo(over->size());
  setGeometry((over->width() - size.width()) / 2, (over->height() - size.height()) / 2, size.width(),
              size.height());
}

}  // namespace zolva
