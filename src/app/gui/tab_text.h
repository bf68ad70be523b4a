#pragma once
// The read-only text pane of one chat tab. It keeps the last MAX_LINES
// appends; one append is one paragraph, whatever line breaks it holds.
//
// A whole day's log arrives in one tick, so appends made inside a PaneBatch
// wait in a ring of the last MAX_LINES and reach the document once when the
// batch ends: the pane then holds exactly what appending one by one would
// have left, without inserting and deleting hundreds of thousands of lines.
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCharFormat>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/kept_lines.h"

namespace zolva {

class ChatFind;
struct FindHit;
class TabText;

// Groups appends to many panes; the outermost end() writes them out.
class PaneBatch {
 public:
  class Scope {
   public:
    explicit Scope(PaneBatch& batch) : batch_(batch) { batch_.begin(); }
    ~Scope() { batch_.end(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    PaneBatch& batch_;
  };

  void begin() { ++depth_; }
  void end() noexcept;
  bool active() const { return depth_ > 0; }
  void mark_dirty(TabText* pane);
  // Runs as the outermost batch ends, before the panes are written out.
  std::function<void()> before_end;

 private:
  int depth_ = 0;
  std::vector<QPointer<TabText>> dirty_;
};

class TabText : public QPlainTextEdit {
  Q_OBJECT
 public:
  static constexpr int MAX_LINES = 4000;
  // What a highlight shows, on its format: "alert_line", "alert_word",
  // "find_hit" or "find_current".
  static constexpr int HIGHLIGHT_KIND = QTextFormat::UserProperty + 1;
  // Highlights of one kind drawn on one line at most (the current match
  // besides): more than a view can show, bounded for a line of thousands.
  static constexpr std::size_t MAX_SPANS_PER_LINE = 256;

  explicit TabText(QWidget* parent = nullptr, PaneBatch* batch = nullptr);

  // The text and a line break; with `tagged`, in the tag colour. Keyword
  // alerts look at the text from `message_at` on (none by default).
  void append(std::string_view text, bool tagged = false, std::uint32_t message_at = KeptLine::NO_MESSAGE);
  // An append inside a batch whose text comes later, by place(), if it can
  // still be in view when the batch ends: lines() counts it at once.
  void count_append();
  // The text of one of the counted appends; the last min(counted, MAX_LINES)
  // of them are placed, oldest first, before the batch ends.
  void place(std::string_view text, bool tagged, std::uint32_t message_at);
  void clear();
  // The "log_color" tag. A colour the toolkit cannot read leaves tagged
  // lines in the pane's own text colour.
  void set_tag_color(const std::string& color);
  bool tag_color_valid() const { return tag_format_.hasProperty(QTextFormat::ForegroundBrush); }

  // Appends since the last clear, at most MAX_LINES.
  int lines() const;
  // Writes waiting appends into the document and shows the end (once the
  // counted appends are placed).
  void flush();
  // The batch ended: writes the appends out unless the pane's tab is hidden,
  // which fills its document when it is first shown.
  void batch_ended();
  // The pane's text, one append per line (flushes first).
  QString plain_text();

  QSize sizeHint() const override;

  // The lines in the document, one per append, oldest first (flushes first).
  const KeptLines& kept();
  // Keyword alerts: lines holding a word are highlighted. The matcher is the
  // caller's and outlives the pane; remark_alerts() after it changed.
  void set_alerts(const KeywordMatcher* alerts) { alerts_ = alerts; }
  void remark_alerts();
  // The find result to highlight (none: nullptr), the caller's; call
  // refresh_decorations() after it changed.
  void set_find(const ChatFind* find);
  // Holding, appends keep the lines in view where they are (also while old
  // lines fall off) instead of showing the end; letting go shows the end.
  void set_hold_view(bool hold);
  bool holds_view() const { return hold_view_; }
  // Scrolls a match into the middle of the view unless it is in view.
  void show_hit(const FindHit& hit);
  // The serial of the last line in view (the newest when there is none).
  std::int64_t last_visible_serial() const;
  // Rebuilds the highlights of the lines in view.
  void refresh_decorations();

 signals:
  // The kept lines changed: lines arrived, fell off or were cleared.
  void lines_changed();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Pending {
    std::string text;
    bool tagged = false;
    std::uint32_t message_at = KeptLine::NO_MESSAGE;
  };
  void insert_pending(std::string_view text, bool tagged, std::uint32_t message_at);
  // Document lines [first, end) in view.
  std::pair<int, int> visible_blocks() const;
  // Empties the document; see the definition for why not document()->clear().
  void clear_document();

  std::vector<Pending> ring_;  // the last pending appends, circular
  std::size_t ring_start_ = 0;
  std::size_t ring_size_ = 0;
  long long pending_appends_ = 0;  // may exceed the ring: the surplus fell off
  long long unplaced_ = 0;         // counted appends whose text is still to come
  bool marked_dirty_ = false;
  int doc_lines_ = 0;  // appends present in the document
  PaneBatch* batch_ = nullptr;
  QTextCharFormat plain_format_;
  QTextCharFormat tag_format_;
  KeptLines kept_;  // mirrors the document's blocks
  const KeywordMatcher* alerts_ = nullptr;
  const ChatFind* find_ = nullptr;
  bool hold_view_ = false;
  // While the document clears, the highlights wait (see clear_document()).
  bool changing_document_ = false;
};

}  // namespace zolva
