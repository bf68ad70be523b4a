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
#include <string>
#include <string_view>
#include <vector>

namespace zolva {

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

 private:
  int depth_ = 0;
  std::vector<QPointer<TabText>> dirty_;
};

class TabText : public QPlainTextEdit {
  Q_OBJECT
 public:
  static constexpr int MAX_LINES = 4000;

  explicit TabText(QWidget* parent = nullptr, PaneBatch* batch = nullptr);

  // The text and a line break; with `tagged`, in the tag colour.
  void append(std::string_view text, bool tagged = false);
  void clear();
  // The "log_color" tag. A colour the toolkit cannot read leaves tagged
  // lines in the pane's own text colour.
  void set_tag_color(const std::string& color);
  bool tag_color_valid() const { return tag_format_.hasProperty(QTextFormat::ForegroundBrush); }

  // Appends since the last clear, at most MAX_LINES.
  int lines() const;
  // Writes waiting appends into the document and shows the end.
  void flush();
  // The pane's text, one append per line (flushes first).
  QString plain_text();

  QSize sizeHint() const override;

 private:
  struct Pending {
    std::string text;
    bool tagged = false;
  };

  std::vector<Pending> ring_;  // the last pending appends, circular
  std::size_t ring_start_ = 0;
  std::size_t ring_size_ = 0;
  long long pending_appends_ = 0;  // may exceed the ring: the surplus fell off
  int doc_lines_ = 0;              // appends present in the document
  PaneBatch* batch_ = nullptr;
  QTextCharFormat plain_format_;
  QTextCharFormat tag_format_;
};

}  // namespace zolva
