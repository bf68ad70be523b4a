#include "app/gui/tab_text.h"

#include <QColor>
#include <QFontMetrics>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <utility>

#include "app/chat_find.h"
#include "core/failure_log.h"

namespace zolva {

void PaneBatch::end() noexcept {
  if (depth_ > 0) --depth_;
  if (depth_ > 0) return;
  if (before_end) {
    try {
      before_end();
    } catch (...) {
      report_current_exception("chat panes: batch end");
    }
  }
  std::vector<QPointer<TabText>> panes;
  panes.swap(dirty_);
  for (const QPointer<TabText>& pane : panes) {
    try {
      if (pane) pane->batch_ended();
    } catch (...) {
      report_current_exception("draw chat pane");
      // A pane that cannot be drawn must not take the others with it.
    }
  }
}

void PaneBatch::mark_dirty(TabText* pane) { dirty_.emplace_back(pane); }

namespace {

constexpr std::size_t kKeptPendingSlots = 64;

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

// Highlights: an alerted line across the pane, its words brighter; find
// matches in blue, the current one in orange. Colours chosen to stay readable
// over every game colour on the pane's near-black.
QTextCharFormat highlight_format(const char* kind, const char* background, const char* foreground = nullptr) {
  QTextCharFormat f;
  f.setProperty(TabText::HIGHLIGHT_KIND, QString::fromLatin1(kind));
  f.setBackground(QColor(background));
  if (foreground) f.setForeground(QColor(foreground));
  return f;
}
QTextCharFormat alert_line_format() {
  QTextCharFormat f = highlight_format("alert_line", "#3a2c08");
  f.setProperty(QTextFormat::FullWidthSelection, true);
  return f;
}
QTextCharFormat alert_word_format() { return highlight_format("alert_word", "#8a6400", "#fff4cc"); }
QTextCharFormat find_hit_format() { return highlight_format("find_hit", "#2d4ba0", "#ffffff"); }
QTextCharFormat find_current_format() { return highlight_format("find_current", "#ffa020", "#111111"); }

// A byte span of a line's text as a selection of its block.
QTextCursor span_cursor(const QTextBlock& block, std::string_view text, TextSpan span) {
  span.end = std::min(span.end, text.size());
  span.begin = std::min(span.begin, span.end);
  const auto begin = static_cast<int>(utf16_length(text.substr(0, span.begin)));
  const auto end = begin + static_cast<int>(utf16_length(text.substr(span.begin, span.end - span.begin)));
  QTextCursor c(block);
  const int limit = block.position() + block.length() - 1;
  c.setPosition(std::min(block.position() + begin, limit));
  c.setPosition(std::min(block.position() + end, limit), QTextCursor::KeepAnchor);
  return c;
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
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { refresh_decorations(); });
}

void TabText::insert_pending(std::string_view text, bool tagged, std::uint32_t message_at) {
  if (ring_.empty()) ring_.resize(MAX_LINES);
  Pending& slot = ring_[(ring_start_ + ring_size_) % MAX_LINES];
  if (ring_size_ < MAX_LINES) {
    ++ring_size_;
  } else {
    ring_start_ = (ring_start_ + 1) % MAX_LINES;
  }
  slot.text.assign(text.data(), text.size());  // keeps the slot's capacity
  slot.tagged = tagged;
  slot.message_at = message_at;
}

void TabText::append(std::string_view text, bool tagged, std::uint32_t message_at) {
  insert_pending(text, tagged, message_at);
  ++pending_appends_;
  if (batch_ && batch_->active()) {
    if (!std::exchange(marked_dirty_, true)) batch_->mark_dirty(this);
    return;
  }
  flush();
}

void TabText::count_append() {
  ++pending_appends_;
  ++unplaced_;
  if (batch_ && !std::exchange(marked_dirty_, true)) batch_->mark_dirty(this);
}

void TabText::place(std::string_view text, bool tagged, std::uint32_t message_at) {
  insert_pending(text, tagged, message_at);
  // Only the last MAX_LINES counted appends are placed; the earlier ones fell off.
  unplaced_ = 0;
}

void TabText::batch_ended() {
  marked_dirty_ = false;
  unplaced_ = 0;  // texts that never came (their feed failed) count as fallen off
  // A page the notebook hides is explicitly hidden; a window not yet shown is not.
  for (const QWidget* w = this; w && !w->isWindow(); w = w->parentWidget()) {
    if (w->testAttribute(Qt::WA_WState_Hidden) && w->testAttribute(Qt::WA_WState_ExplicitShowHide)) return;
  }
  flush();
}

void TabText::showEvent(QShowEvent* event) {
  QPlainTextEdit::showEvent(event);
  flush();
}

void TabText::clear() {
  ring_start_ = ring_size_ = 0;
  pending_appends_ = 0;
  unplaced_ = 0;
  doc_lines_ = 0;
  clear_document();
  kept_.clear();
  emit lines_changed();
  refresh_decorations();
}

void TabText::clear_document() {
  // A clearing document sets its list of cursors aside and puts it back
  // afterwards. The shrinking document moves the scroll bar and resizes the
  // viewport, both of which rebuild the highlights: a highlight's cursor
  // dropped then stays in the list freed, and the next edit writes into it.
  // So the highlights go first, and none are built until the clear is done.
  setExtraSelections({});
  const QScopedValueRollback<bool> quiet(changing_document_, true);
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
  // Counted appends wait for their texts, which come as the batch ends.
  if (pending_appends_ == 0 || unplaced_ > 0) return;
  QTextDocument* doc = document();
  QScrollBar* bar = verticalScrollBar();
  // Where a held view stands: its top line, and how far down that line it is.
  std::int64_t top_serial = -1;
  int top_offset = 0;
  if (hold_view_ && !kept_.empty()) {
    const QTextBlock top = firstVisibleBlock();
    if (top.isValid()) {
      top_serial = kept_.first_serial() + top.blockNumber();
      top_offset = std::max(0, bar->value() - top.firstLineNumber());
    }
  }
  if (pending_appends_ >= MAX_LINES) {
    // Everything shown so far has scrolled off.
    clear_document();
    doc_lines_ = 0;
    kept_.clear();
  }
  kept_.skip(pending_appends_ - static_cast<long long>(ring_size_));
  const KeywordMatcher* alerts = alerts_ && !alerts_->empty() ? alerts_ : nullptr;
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
    kept_.push_back(p.text, p.message_at, alerts);
    ++written;
  }
  write_run();
  doc_lines_ = written;
  // A backlog's slots go back (the window's worth of text each pane held);
  // a tick's few lines keep theirs.
  if (ring_size_ > kKeptPendingSlots) std::vector<Pending>().swap(ring_);
  if (doc_lines_ > MAX_LINES) {
    QTextCursor head(doc);
    head.movePosition(QTextCursor::Start);
    head.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, doc_lines_ - MAX_LINES);
    head.removeSelectedText();
    kept_.drop_front(static_cast<std::size_t>(doc_lines_ - MAX_LINES));
    doc_lines_ = MAX_LINES;
  }
  cursor.endEditBlock();
  ring_start_ = ring_size_ = 0;
  pending_appends_ = 0;
  if (!hold_view_) {
    // Every append shows the end, wherever the reader had scrolled.
    bar->setValue(bar->maximum());
  } else if (kept_.holds(top_serial)) {
    // The lines in view stay put while lines come and go around them.
    const QTextBlock top = doc->findBlockByNumber(static_cast<int>(top_serial - kept_.first_serial()));
    bar->setValue(top.firstLineNumber() + top_offset);
  } else if (top_serial >= 0) {
    bar->setValue(0);  // the lines in view fell off; the oldest left stand there
  }
  emit lines_changed();
  refresh_decorations();
}

QString TabText::plain_text() {
  flush();
  return document()->toPlainText();
}

const KeptLines& TabText::kept() {
  flush();
  return kept_;
}

void TabText::remark_alerts() {
  flush();
  kept_.mark_alerts(alerts_ ? *alerts_ : KeywordMatcher());
  refresh_decorations();
}

void TabText::set_find(const ChatFind* find) {
  find_ = find;
  refresh_decorations();
}

void TabText::set_hold_view(bool hold) {
  if (hold == hold_view_) return;
  hold_view_ = hold;
  if (!hold) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
  }
}

void TabText::show_hit(const FindHit& hit) {
  flush();
  if (!kept_.holds(hit.serial)) return;
  const QTextBlock block = document()->findBlockByNumber(static_cast<int>(hit.serial - kept_.first_serial()));
  if (!block.isValid()) return;
  const QTextCursor c = span_cursor(block, kept_.at(hit.serial).text, hit.span);
  const QRect at = cursorRect(c);
  if (at.top() >= 0 && at.bottom() <= viewport()->height()) return;
  const int lines_in_view = std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()));
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(std::clamp(block.firstLineNumber() - lines_in_view / 2, 0, bar->maximum()));
}

std::pair<int, int> TabText::visible_blocks() const {
  const QTextBlock top = firstVisibleBlock();
  if (!top.isValid()) return {0, 0};
  int end = top.blockNumber();
  const qreal bottom = viewport()->height();
  const QPointF offset = contentOffset();
  for (QTextBlock b = top; b.isValid() && blockBoundingGeometry(b).translated(offset).top() < bottom;
       b = b.next())
    end = b.blockNumber() + 1;
  return {top.blockNumber(), end};
}

std::int64_t TabText::last_visible_serial() const {
  if (kept_.empty()) return kept_.end_serial();
  const auto [first, end] = visible_blocks();
  if (end <= first) return kept_.end_serial() - 1;
  return kept_.first_serial() + std::min<std::int64_t>(end, static_cast<std::int64_t>(kept_.size())) - 1;
}

void TabText::refresh_decorations() {
  if (changing_document_) return;  // whoever clears refreshes once done
  // Only the lines in view carry highlights: building them costs the same
  // for a pane of four thousand matches as for one.
  QList<QTextEdit::ExtraSelection> selections;
  if (pending_appends_ == 0 && !kept_.empty() && document()->blockCount() == static_cast<int>(kept_.size())) {
    // A line of margin each way: a scroll step never shows a bare line.
    const auto [top, end] = visible_blocks();
    const int first = std::max(0, top - 1);
    const int last = std::min(end + 1, static_cast<int>(kept_.size()));
    const QTextDocument* doc = document();
    QTextBlock block = doc->findBlockByNumber(first);
    for (int b = first; b < last && block.isValid(); ++b, block = block.next()) {
      const KeptLine& line = kept_[static_cast<std::size_t>(b)];
      if (line.alert_spans.empty()) continue;
      selections.append({QTextCursor(block), alert_line_format()});
      const std::size_t shown = std::min(line.alert_spans.size(), MAX_SPANS_PER_LINE);
      for (std::size_t i = 0; i < shown; ++i)
        selections.append({span_cursor(block, line.text, line.alert_spans[i]), alert_word_format()});
    }
    if (find_) {
      // Each highlight costs a layout of its line: a line of thousands of
      // matches shows the first of them (the view begins at the left) and
      // the current one, and the bar counts them all.
      const auto [from, to] = find_->hits_between(kept_.first_serial() + first, kept_.first_serial() + last);
      const auto current = find_->current();
      std::int64_t line_serial = -1;
      std::size_t on_line = 0;
      QTextBlock hb;
      for (std::size_t i = from; i < to; ++i) {
        const FindHit& hit = find_->hits()[i];
        if (!kept_.holds(hit.serial)) continue;
        if (hit.serial != line_serial) {
          line_serial = hit.serial;
          on_line = 0;
          hb = doc->findBlockByNumber(static_cast<int>(hit.serial - kept_.first_serial()));
        }
        const bool is_current = current && *current == i;
        if (++on_line > MAX_SPANS_PER_LINE && !is_current) continue;
        selections.append({span_cursor(hb, kept_.at(hit.serial).text, hit.span),
                           is_current ? find_current_format() : find_hit_format()});
      }
    }
  }
  setExtraSelections(selections);
}

void TabText::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  refresh_decorations();
}

QSize TabText::sizeHint() const {
  const QSize base = QPlainTextEdit::sizeHint();
  const int height = 25 * fontMetrics().lineSpacing() + 2 * frameWidth() +
                     static_cast<int>(2 * document()->documentMargin());
  return {base.width(), height};
}

}  // namespace zolva
