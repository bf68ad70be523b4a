#pragma once
// Cuts a byte stream into chat-log lines, a chunk at a time, holding at most
// kMaxLineBytes of any one line: the log follower, the command-line tool and
// the contest replay all read through it, so a file of any size (or a run of
// NUL bytes with no line feed, as a power cut leaves) costs bounded memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <istream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "core/utf8_check.h"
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

namespace line_reading {

inline constexpr std::size_t kReadStep = std::size_t{1} << 20;
inline constexpr std::size_t kProbeBytes = std::size_t{16} << 10;

// -1 on a read error, 0 at the end.
long long read_stream(std::istream& in, char* data, std::size_t size);
long long read_file(std::FILE* in, char* data, std::size_t size);

template <class Read, class OnLine>
bool split_all_checked(Read&& read, OnLine&& on_line) {
  ReadBuffer buffer(kReadStep);
  LineSplitter splitter;
  // The bytes of the current read known to be well-formed, as addresses.
  std::uintptr_t known_begin = 0;
  std::uintptr_t known_end = 0;
  const auto hand_on = [&](std::string_view line, bool cut) {
    const auto begin = reinterpret_cast<std::uintptr_t>(line.data());
    on_line(line, cut, begin >= known_begin && begin + line.size() <= known_end);
  };
  while (true) {
    const long long got = read(buffer.data(), buffer.size());
    if (got < 0) return false;
    if (got == 0) break;
    const std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
    // Lines start after a line feed: a read starting inside a character
    // does not spoil the check of the lines after it.
    // The first lines are tried alone: a read of a day with lines in other
    // encodings fails there, and its lines are checked one by one.
    known_begin = known_end = 0;
    const std::size_t first = chunk.find('\n');
    if (first != std::string_view::npos) {
      const std::size_t last = chunk.rfind('\n');
      const std::size_t probe = std::max(first, chunk.rfind('\n', first + kProbeBytes));
      if (utf8_is_well_formed(chunk.substr(first + 1, probe - first)) &&
          utf8_is_well_formed(chunk.substr(probe + 1, last - probe))) {
        known_begin = reinterpret_cast<std::uintptr_t>(chunk.data() + first + 1);
        known_end = reinterpret_cast<std::uintptr_t>(chunk.data() + last);
      }
    }
    splitter.feed(chunk, hand_on);
  }
  known_begin = known_end = 0;
  splitter.finish(hand_on);
  return true;
}

}  // namespace line_reading

// for_each_checked_line() with the handler called directly, not through a
// std::function: the command-line tool's loop over every line of a day.
template <class OnLine>
bool for_each_checked_line_direct(std::FILE* in, OnLine&& on_line) {
  return line_reading::split_all_checked(
      [in](char* data, std::size_t size) { return line_reading::read_file(in, data, size); }, on_line);
}
template <class OnLine>
bool for_each_checked_line_direct(std::istream& in, OnLine&& on_line) {
  return line_reading::split_all_checked(
      [&in](char* data, std::size_t size) { return line_reading::read_stream(in, data, size); }, on_line);
}

// A line as the follower reads it, into views (EntryView): `utf8` says the
// line is known to be well-formed UTF-8. The views last until the next call.
class EntryViewReader {
 public:
  explicit EntryViewReader(EntryFields fields = EntryFields::all) : fields_(fields) {}
  bool parse(std::string_view raw, bool cut, bool utf8, EntryView& view);

 private:
  EntryFields fields_;
  Entry scratch_;
};

}  // namespace zolva
