#include "app/gui/tab_text.h"
#include "core/failure_log.h"

#include <QColor>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace zolva {

void PaneBatch::end() noexcept {
  if (depth_ > 0) --depth_;
  if (depth_ > 0) return;
  std::vector<QPointer<TabText>> panes;
  panes.swap(dirty_);
  for (const QPointer<TabText>& pane : panes) {
    try {
      if (pane) pane->flush();
    } catch (...) {
      report_current_exception("draw chat pane");
      // A pane that cannot be drawn must not take the others with it.
    }
  }
}

void PaneBatch::mark_dirty(TabText* pane) { dirty_.emplace_back(pane); }

namespace {

// One append must stay one paragraph so that trimming by paragraphs trims by
// appends: breaks inside the text become line separators, and the two
// characters that the document reserves for frames are replaced.
QString paragraph_text(std::string_view text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  for (QChar& c : s) {
    const char16_t u = c.unicode();
    if (u == u'\n' || u == u'\r' || u == 0x2029) {
      c = QChar::LineSeparator;
    } else if (u == 0xFDD0 || u == 0xFDD1) {
      c = QChar::ReplacementCharacter;
    }
  }
  return s;
}

}  // namespace

TabText::TabText(QWidget* parent, PaneBatch* batch) : QPlainTextEdit(parent), batch_(batch) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Own colours: the theme leaves them alone.
  setStyleSheet(
      "QPlainTextEdit { background-color: #111111; color: #e8e8e8; border: 0;"
      " selection-background-color: #3657c8; selection-color: #fffdf4; }");
  ring_.resize(MAX_LINES);
}

void TabText::append(std::string_view text, bool tagged) {
  Pending& slot = ring_[(ring_start_ + ring_size_) % MAX_LINES];
  if (ring_size_ < MAX_LINES) {
    ++ring_size_;
  } else {
    ring_start_ = (ring_start_ + 1) % MAX_LINES;
  }
  slot.text.assign(text.data(), text.size());  // keeps the slot's capacity
  slot.tagged = tagged;
  ++pending_appends_;
  if (batch_ && batch_->active()) {
    if (pending_appends_ == 1) batch_->mark_dirty(this);
    return;
  }
  flush();
}

void TabText::clear() {
  ring_start_ = ring_size_ = 0;
  pending_appends_ = 0;
  doc_lines_ = 0;
  document()->clear();
}

void TabText::set_tag_color(const std::string& color) {
  tag_format_ = QTextCharFormat();
  const QColor c = QColor::fromString(QString::fromStdString(color));
  if (c.isValid()) tag_format_.setForeground(c);
}

int TabText::lines() const {
  return static_cast<int>(std::min<long long>(MAX_LINES, doc_lines_ + pending_appends_));
}

void TabText::flush() {
  if (pending_appends_ == 0) return;
  QTextDocument* doc = document();
  if (pending_appends_ >= MAX_LINES) {
    // Everything shown so far has scrolled off.
    doc->clear();
    doc_lines_ = 0;
  }
  QTextCursor cursor(doc);
  cursor.beginEditBlock();
  cursor.movePosition(QTextCursor::End);
  // Runs of one format go in with one insertion each.
  QString run;
  bool run_tagged = false;
  bool have_run = false;
  auto write_run = [&] {
    if (have_run) cursor.insertText(run, run_tagged ? tag_format_ : plain_format_);
    run.clear();
    have_run = false;
  };
  int written = doc_lines_;
  for (std::size_t i = 0; i < ring_size_; ++i) {
    const Pending& p = ring_[(ring_start_ + i) % MAX_LINES];
    if (have_run && p.tagged != run_tagged) write_run();
    if (!have_run) {
      run_tagged = p.tagged;
      have_run = true;
    }
    if (written > 0) run += QChar(u'\n');
    run += paragraph_text(p.text);
    ++written;
  }
  write_run();
  doc_lines_ = written;
  if (doc_lines_ > MAX_LINES) {
    QTextCursor head(doc);
    head.movePosition(QTextCursor::Start);
    head.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, doc_lines_ - MAX_LINES);
    head.removeSelectedText();
    doc_lines_ = MAX_LINES;
  }
  cursor.endEditBlock();
  ring_start_ = ring_size_ = 0;
  pending_appends_ = 0;
  // Every append shows the end, wherever the reader had scrolled.
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bar->maximum());
}

QString TabText::plain_text() {
  flush();
  return document()->toPlainText();
}

QSize TabText::sizeHint() const {
  const QSize base = QPlainTextEdit::sizeHint();
  const int height = 25 * fontMetrics().lineSpacing() + 2 * frameWidth() +
                     static_cast<int>(2 * document()->documentMargin());
  return {base.width(), height};
}

}  // namespace zolva
