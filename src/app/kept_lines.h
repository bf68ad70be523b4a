#pragma once
// The lines a chat pane shows, oldest first. Every append to a pane gets the
// next serial number, kept or not, so find results and highlights can name
// a line across ticks while old lines fall off the front.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/fold_text.h"
#include "core/keyword_matcher.h"

namespace zolva {

struct KeptLine {
  // Keyword alerts look at the text from message_at on (the bracket time
  // before it is no chat); NO_MESSAGE lines, such as the file-switch
  // boundary, never alert.
  static constexpr std::uint32_t NO_MESSAGE = UINT32_MAX;

  std::string text;
  // The whole text folded once as it comes in: every search and every word
  // list reads it, and most lines need nothing more.
  std::string folded;
  std::uint32_t message_at = NO_MESSAGE;
  std::vector<TextSpan> alert_spans;  // where keywords stand in text
};

// Where the words of `alerts` stand in the message part of a line.
std::vector<TextSpan> alert_spans_of(const KeywordMatcher& alerts, const KeptLine& line);

class KeptLines {
 public:
  std::int64_t first_serial() const { return first_; }
  std::int64_t end_serial() const { return first_ + static_cast<std::int64_t>(lines_.size()); }
  std::size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  bool holds(std::int64_t serial) const { return serial >= first_ && serial < end_serial(); }
  // first_serial() <= serial < end_serial()
  const KeptLine& at(std::int64_t serial) const { return lines_[static_cast<std::size_t>(serial - first_)]; }
  const KeptLine& operator[](std::size_t i) const { return lines_[i]; }

  // With `alerts`, the line's keyword spans are found as it comes in.
  const KeptLine& push_back(std::string_view text, std::uint32_t message_at, const KeywordMatcher* alerts);
  // Appends that fell off before they were kept: their serials pass unused.
  void skip(std::int64_t appends);
  void drop_front(std::size_t n);
  // Forgets every line; serials go on.
  void clear();
  // Finds every line's keyword spans afresh (the word list changed).
  void mark_alerts(const KeywordMatcher& alerts);

 private:
  std::deque<KeptLine> lines_;
  std::int64_t first_ = 0;
};

}  // namespace zolva
