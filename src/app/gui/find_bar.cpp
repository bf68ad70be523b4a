/*
 * Builds the find bar and passes what the player does to the callbacks in model_, keeping no
 * search state of its own. Typing goes out through query_changed, and the owner sends the result
 * back through set_count. Enter, the buttons and Escape lead to the same few callbacks, each
 * tested before use because it may be empty. The keyword list is read from the model on each
 * refresh and shown both as a number on its button and in a popup made on first use.
 */
#include "app/gui/find_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include "app/gui/keyword_popup.h"
#include "core/gui/theme.h"

namespace zolva {

namespace {

QPushButton* make_button(const QString& text, const QString& tip, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setFocusPolicy(Qt::TabFocus);  // clicking keeps the typing in the field
  b->setToolTip(tip);
  return b;
}

}  // namespace

FindBar::FindBar(FindBarModel model, QWidget* parent) : QFrame(parent), model_(std::move(model)) {
  setObjectName(QStringLiteral("findBar"));
  setStyleSheet(QStringLiteral("#findBar { background-color: #161126; border-top: 1px solid #4a3a70; }"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 6, 8, 6);
  row->setSpacing(6);

  auto* label = new QLabel(QStringLiteral("検索"), this);
  label->setTextFormat(Qt::PlainText);
  field = new QLineEdit(this);
  field->setPlaceholderText(QStringLiteral("チャット内を検索（全角/半角・大文字/小文字を区別しません）"));
  field->setClearButtonEnabled(true);
  field->setMinimumWidth(320);
  // Lets eventFilter see Enter before the field handles it.
  field->installEventFilter(this);
  count_label = new QLabel(this);
  count_label->setTextFormat(Qt::PlainText);
  count_label->setMinimumWidth(72);
  count_label->setAlignment(Qt::AlignCenter);
  previous_button =
      make_button(QStringLiteral("▲ 前へ"), QStringLiteral("前の一致 (Shift+Enter / Shift+F3)"), this);
  next_button = make_button(QStringLiteral("▼ 次へ"), QStringLiteral("次の一致 (Enter / F3)"), this);
  add_keyword_button = make_button(QStringLiteral("通知ワードに追加"),
                                   QStringLiteral("検索中の言葉を含む行を強調し、通知音を鳴らします"), this);
  keywords_button = make_button(QStringLiteral("通知ワード"), QStringLiteral("通知ワードの一覧と削除"), this);
  close_button = make_button(QStringLiteral("✕"), QStringLiteral("検索を閉じる (Esc)"), this);

  row->addWidget(label);
  row->addWidget(field, 2);
  row->addWidget(count_label);
  row->addWidget(previous_button);
  row->addWidget(next_button);
  row->addStretch(1);
  row->addWidget(add_keyword_button);
  row->addWidget(keywords_button);
  row->addSpacing(6);
  row->addWidget(close_button);

  connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Spaces alone cannot be added as a keyword, yet they are still passed on as a query.
    add_keyword_button->setEnabled(!text.trimmed().isEmpty());
    if (model_.query_changed) model_.query_changed(text.toStdString());
  });
  connect(previous_button, &QPushButton::clicked, this, [this] {
    if (model_.previous) model_.previous();
  });
  connect(next_button, &QPushButton::clicked, this, [this] {
    if (model_.next) model_.next();
  });
  connect(close_button, &QPushButton::clicked, this, [this] {
    if (model_.close) model_.close();
  });
  connect(add_keyword_button, &QPushButton::clicked, this, [this] {
    if (model_.add_keyword) model_.add_keyword(query());
  });
  connect(keywords_button, &QPushButton::clicked, this, [this] { show_keyword_popup(); });
  // A shortcut of the bar: it acts only while the bar is shown.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Escape works wherever the focus is in the window, not only in the field.
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, [this] {
    if (model_.close) model_.close();
  });
  // The field starts empty and has sent no textChanged yet, so the state its handler would set is
  // set here.
  add_keyword_button->setEnabled(false);
  // Needs keywords_button, so it follows the building of the row; it shows words that were there
  // from the start.
  refresh_keywords();
}

void FindBar::open() {
  show();
  field->setFocus(Qt::ShortcutFocusReason);
  // The last query is still in the field; selected, it is replaced by the first key typed.
  field->selectAll();
}

std::string FindBar::query() const { return field->text().toStdString(); }

// Only colours and shows what it is given; whether nothing was found is for the caller to decide,
// so an empty query need not look like a failure.
void FindBar::set_count(const std::string& text, bool nothing_found) {
  count_label->setText(QString::fromStdString(text));
  count_label->setStyleSheet(nothing_found ? QStringLiteral("color: #ff8a80;")
                                           : QStringLiteral("color: #ffe082;"));
}

// To be called after the words change, as the bar keeps no copy. Three words give "通知ワード (3)",
// none gives the bare caption, and a missing callback counts as none.
void FindBar::refresh_keywords() {
  const std::vector<std::string> words = model_.keywords ? model_.keywords() : std::vector<std::string>{};
  keywords_button->setText(words.empty() ? QStringLiteral("通知ワード")
                                         : QStringLiteral("通知ワード (%1)").arg(words.size()));
  if (keyword_popup) keyword_popup->set_words(words);
}

void FindBar::show_keyword_popup() {
  if (!keyword_popup) {
    keyword_popup = new KeywordPopup(model_.add_keyword, model_.remove_keyword, this);
  }
  // Comes after the popup is made, so that a new popup is filled before it opens.
  refresh_keywords();
  // The trimmed search text is handed along with the button the popup belongs to.
  keyword_popup->popup_at(keywords_button, field->text().trimmed());
}

// Makes the bar follow the given widget: when that is hidden by the program, eventFilter closes
// the bar. A null widget leaves nothing to follow.
void FindBar::close_with(QWidget* chat) {
  chat_ = chat;
  if (chat) chat->installEventFilter(this);
}

void FindBar::hideEvent(QHideEvent* event) {
  // The list is a window of its own: it goes with the bar.
  if (keyword_popup) keyword_popup->hide();
  QFrame::hideEvent(event);
}

// Handles Enter in the search field and the hiding of the chat; the field's other keys pass
// through to normal editing.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Shift picks the previous match. Taken by reference, the chosen callback is not copied.
      const auto& go = key->modifiers() & Qt::ShiftModifier ? model_.previous : model_.next;
      if (go) go();
      // Enter is consumed even without a callback, so it goes no further than the bar.
      return true;
    }
  }
  // Minimising sends the chat a spontaneous hide; only folding closes. The
  // bar goes at once, so the folded window is measured without it; the
  // rest waits for the event loop, as the chat may be on its way out.
  if (watched == chat_ && event->type() == QEvent::Hide && !event->spontaneous() && !isHidden()) {
    // This also hides the keyword popup, through hideEvent. The isHidden() test above keeps a bar
    // that is already closed from reporting a second close.
    hide();
    // With this as context, the call is dropped if the bar is destroyed before the event loop gets
    // to it.
    QTimer::singleShot(0, this, [this] {
      if (model_.close) model_.close();
    });
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace zolva
