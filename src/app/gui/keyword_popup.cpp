/*
 * Builds a popup that shows a word list and passes requests to change it to two callbacks. The
 * buttons don't touch the list: the typed or selected word goes out through add_ or remove_, and
 * new contents come back through set_words(). Text and selection changes run sync_buttons(), which
 * keeps both buttons in step with what can be done.
 */
#include "app/gui/keyword_popup.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/gui/theme.h"

namespace zolva {

namespace {

std::string utf8_of(const QString& s) { return s.toStdString(); }

}  // namespace

KeywordPopup::KeywordPopup(std::function<void(const std::string&)> add,
                           std::function<void(const std::string&)> remove, QWidget* parent)
    : QFrame(parent, Qt::Popup), add_(std::move(add)), remove_(std::move(remove)) {
  setObjectName(QStringLiteral("keywordPopup"));
  setStyleSheet(QStringLiteral("#keywordPopup { background-color: #161126; border: 1px solid #5f74d9; }"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(8);

  auto* title = new QLabel(QStringLiteral("通知ワード"), this);
  title->setTextFormat(Qt::PlainText);
  title->setStyleSheet(QStringLiteral("color: #ffe082; font-weight: bold;"));
  auto* note = new QLabel(QStringLiteral("この言葉を含むチャット行を強調し、通知音を鳴らします。"
                                         "大文字と小文字、全角と半角は区別しません。"),
                          this);
  note->setTextFormat(Qt::PlainText);
  note->setWordWrap(true);
  column->addWidget(title);
  column->addWidget(note);

  list = new QListWidget(this);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setMinimumHeight(140);
  column->addWidget(list, 1);

  auto* add_row = new QHBoxLayout;
  add_row->setSpacing(6);
  word_field = new QLineEdit(this);
  word_field->setPlaceholderText(QStringLiteral("追加する言葉"));
  add_button = new QPushButton(QStringLiteral("追加"), this);
  add_row->addWidget(word_field, 1);
  add_row->addWidget(add_button);
  column->addLayout(add_row);

  remove_button = new QPushButton(QStringLiteral("選択した言葉を削除"), this);
  column->addWidget(remove_button);

  connect(add_button, &QPushButton::clicked, this, [this] {
    if (add_) add_(utf8_of(word_field->text()));
  });
  // Return goes through the button, and click() does nothing while the button is disabled, so a
  // blank field isn't forwarded this way either.
  connect(word_field, &QLineEdit::returnPressed, add_button, &QPushButton::click);
  connect(remove_button, &QPushButton::clicked, this, [this] {
    const QListWidgetItem* item = list->currentItem();
    if (item && remove_) remove_(utf8_of(item->text()));
  });
  connect(word_field, &QLineEdit::textChanged, this, [this] { sync_buttons(); });
  connect(list, &QListWidget::itemSelectionChanged, this, [this] { sync_buttons(); });
  resize(340, 320);
  sync_buttons();
}

void KeywordPopup::set_words(const std::vector<std::string>& words) {
  // The text is copied before clear() deletes the items, then used to find the same word in the
  // new list.
  const QString selected = list->currentItem() ? list->currentItem()->text() : QString();
  list->clear();
  for (const std::string& w : words) {
    // Items show their text as it is; nothing in them is markup.
    auto* item = new QListWidgetItem(QString::fromStdString(w), list);
    if (item->text() == selected) list->setCurrentItem(item);
  }
  sync_buttons();
}

void KeywordPopup::popup_at(QWidget* anchor, const QString& text) {
  word_field->setText(text);
  word_field->selectAll();
  adjustSize();
  // The final size must be set before the position is worked out, because the code below uses
  // width() and height().
  resize(std::max(width(), 340), std::max(height(), 320));
  const QPoint top_left = anchor->mapToGlobal(QPoint(0, 0));
  // The popup's bottom meets the anchor's top: an anchor at y 500 and a height of 320 give y 180.
  // At y 200 this would be -120, so on a screen starting at 0 the popup goes below the anchor
  // instead.
  QPoint at(top_left.x(), top_left.y() - height());
  if (const QScreen* screen = anchor->screen()) {
    const QRect room = screen->availableGeometry();
    if (at.y() < room.top()) at.setY(top_left.y() + anchor->height());
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp
    // doesn't allow. A popup wider than the screen then starts at its left edge.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
  }
  move(at);
  show();
  word_field->setFocus();
}

void KeywordPopup::sync_buttons() {
  // Trimming is for this test alone; add_ receives the text with its spaces.
  add_button->setEnabled(!word_field->text().trimmed().isEmpty());
  remove_button->setEnabled(list->currentItem() != nullptr);
}

}  // namespace zolva
