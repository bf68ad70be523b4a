#pragma once
// Cuts a byte stream into chat-log lines, a chunk at a time, holding at most
// kMaxLineBytes of any one line: the log follower, the command-line tool and
// the contest replay all read through it, so a file of any size (or a run of
// NUL bytes with no line feed, as a power cut leaves) costs bounded memory.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <istream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "ingest/entry.h"

namespace zolva {

inline constexpr std::size_t kMaxLineBytes = std::size_t{4} << 20;

// Ends the text of a line that was cut at kMaxLineBytes.
inline constexpr std::string_view kCutLineMark = " …[行が長すぎるため省略]";

// The longest prefix of bytes[0, limit) that does not end inside a UTF-8
// sequence, so a cut line still decodes as UTF-8.
std::size_t utf8_cut_point(std::string_view bytes, std::size_t limit);

// A line as the follower reads it. A cut line is parsed as if its message
// element closed where the cut fell, and its message ends in kCutLineMark.
std::optional<Entry> parse_log_line(std::string_view raw, bool cut);
// The same into `entry`, whose strings keep their capacity.
bool parse_log_line(std::string_view raw, bool cut, Entry& entry, EntryFields fields = EntryFields::all);

class LineSplitter {
 public:
  explicit LineSplitter(std::string pending = {}, bool skipping = false, std::size_t max_line = kMaxLineBytes)
      : carry_(std::move(pending)), skipping_(skipping), max_line_(max_line ? max_line : 1) {}

  // Calls on_line(bytes, cut) for each line completed by the chunk: at a line
  // feed (carriage returns before it removed), or as soon as an unfinished
  // line reaches the limit; the rest of a cut line is skipped up to its LF.
  template <class OnLine>
  void feed(std::string_view chunk, OnLine&& on_line) {
    std::size_t start = 0;
    while (start < chunk.size()) {
      const void* hit = std::memchr(chunk.data() + start, '\n', chunk.size() - start);
      if (skipping_) {
        if (!hit) return;
        skipping_ = false;
        start = static_cast<std::size_t>(static_cast<const char*>(hit) - chunk.data()) + 1;
        continue;
      }
      const std::size_t lf =
          hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - chunk.data()) : chunk.size();
      std::string_view piece = chunk.substr(start, lf - start);
      if (carry_.empty() && hit && piece.size() <= max_line_) {
        on_line(trim_cr(piece), false);  // the common case: no copy
      } else if (carry_.size() + piece.size() > max_line_) {
        carry_.append(piece.substr(0, max_line_ - carry_.size()));
        emit_cut(on_line);
        skipping_ = !hit;
      } else {
        carry_.append(piece);
        if (!hit) return;
        on_line(trim_cr(carry_), false);
        carry_.clear();
      }
      start = lf + 1;
    }
  }

  // The end of the input: an unfinished last line counts as a line.
  template <class OnLine>
  void finish(OnLine&& on_line) {
    if (!skipping_ && !carry_.empty()) on_line(trim_cr(carry_), false);
    carry_.clear();
    skipping_ = false;
  }

  const std::string& rest() const { return carry_; }
  std::string take_rest() { return std::move(carry_); }
  bool skipping() const { return skipping_; }

 private:
  static std::string_view trim_cr(std::string_view bytes) {
    while (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    return bytes;
  }

  template <class OnLine>
  void emit_cut(OnLine& on_line) {
    carry_.resize(utf8_cut_point(carry_, carry_.size()));
    on_line(std::string_view(carry_), true);
    carry_.clear();
  }

  std::string carry_;
  bool skipping_;
  std::size_t max_line_;
};

// Room for reads from a file, starting on a page of its own. The kernel's
// copy into a buffer that starts 16 bytes into a page (where the allocator
// puts a large block) runs several times slower than into an aligned one.
class ReadBuffer {
 public:
  explicit ReadBuffer(std::size_t size) { resize(size); }
  char* data() { return data_.get(); }
  std::size_t size() const { return size_; }
  // The contents are not kept.
  void resize(std::size_t size) {
    if (size > capacity_) {
      data_.reset(new (std::align_val_t{kAlign}) char[size]);
      capacity_ = size;
    }
    size_ = size;
  }

 private:
  static constexpr std::size_t kAlign = 4096;
  struct Free {
    void operator()(char* p) const { ::operator delete[](p, std::align_val_t{kAlign}); }
  };
  std::unique_ptr<char[], Free> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

using LineHandler = std::function<void(std::string_view line, bool cut)>;

// Every line of a stream to its end, read in bounded steps; an unfinished
// last line counts. False when reading failed (the lines before it were
// handed on).
bool for_each_line(std::istream& in, const LineHandler& on_line);
bool for_each_line(std::FILE* in, const LineHandler& on_line);

// The same, also telling each line whether it is known to be well-formed
// UTF-8: each read is checked once from its first line feed to its last, so
// the lines between need no check of their own.
using CheckedLineHandler = std::function<void(std::string_view line, bool cut, bool utf8)>;
bool for_each_checked_line(std::istream& in, const CheckedLineHandler& on_line);
bool for_each_checked_line(std::FILE* in, const CheckedLineHandler& on_line);

// A line as the follower reads it, into views (EntryView): `utf8` says the
// line is known to be well-formed UTF-8. The views last until the next call.
class EntryViewReader {
 public:
  bool parse(std::string_view raw, bool cut, bool utf8, EntryView& view);

 private:
  Entry scratch_;
};

}  // namespace zolva
