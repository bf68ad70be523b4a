/*
 * Shows as much of a text as the label's width allows. full_ keeps the whole text, and fit() cuts
 * the shown text from it afresh whenever the text, size, font or style changes, so widening the
 * label brings the cut part back.
 */
#include "core/gui/status_label.h"

#include <QEvent>
#include <QResizeEvent>

namespace zolva {

QString plain_tooltip(const QString& text) {
  if (text.isEmpty()) return text;
  // Markup of our own that holds the text escaped, its spaces and breaks kept.
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

StatusLabel::StatusLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  // Ignored keeps the length of the text out of the layout's width.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void StatusLabel::set_full_text(const QString& text) {
  full_ = text;
  setToolTip(plain_tooltip(full_));
  fit();
}

QSize StatusLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void StatusLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

void StatusLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fit();
}

void StatusLabel::fit() {
  const int room = contentsRect().width() - 2 * margin();
  const QString shown = room > 0 ? fontMetrics().elidedText(full_, Qt::ElideRight, room) : full_;
  // setText() can cause a relayout and another resize; skipping an unchanged text ends that cycle.
  if (shown != text()) setText(shown);
}

}  // namespace zolva
