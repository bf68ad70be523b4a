#pragma once
// A one-line status text that never widens its window: cut at its end with
// "…" when it does not fit, the whole text on hover.
#include <QLabel>

namespace zolva {

// A tooltip that shows text as written: the toolkit takes a tooltip that
// looks like markup for markup, and a status or a list row may quote a file
// name, a character name or chat.
QString plain_tooltip(const QString& text);

class StatusLabel : public QLabel {
 public:
  explicit StatusLabel(QWidget* parent = nullptr);
  void set_full_text(const QString& text);
  const QString& full_text() const { return full_; }
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void fit();
  QString full_;
};

}  // namespace zolva
