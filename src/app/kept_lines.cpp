/*
 * Keeps a pane's lines in a deque, where a line's index is its serial minus first_. Whatever
 * removes lines from the front must move first_ by the same count, or serials held elsewhere would
 * name the wrong lines.
 */
#include "app/kept_lines.h"

#include <algorithm>

namespace zolva {

std::vector<TextSpan> alert_spans_of(const KeywordMatcher& alerts, const KeptLine& line) {
  const std::string_view text = line.text;
  if (line.message_at == KeptLine::NO_MESSAGE || line.message_at > text.size()) return {};
  // No word anywhere in the line: none in its message either.
  if (!alerts.contains_folded(line.folded)) return {};
  std::vector<TextSpan> spans = alerts.find_in(text.substr(line.message_at));
  for (TextSpan& s : spans) {
    // The search saw only the message part. With message_at 11, a span of 2 to 5 there is 13 to 16
    // in the whole text.
    s.begin += line.message_at;
    s.end += line.message_at;
  }
  return spans;
}

const KeptLine& KeptLines::push_back(std::string_view text, std::uint32_t message_at,
                                     const KeywordMatcher* alerts) {
  KeptLine& line = lines_.emplace_back();
  line.text.assign(text.data(), text.size());
  fold_text_into(line.text, line.folded);
  line.message_at = message_at;
  // Comes last, since the search reads text, folded and message_at.
  if (alerts) line.alert_spans = alert_spans_of(*alerts, line);
  return line;
}

void KeptLines::skip(std::int64_t appends) {
  // Only appends past the kept ones can be skipped.
  if (appends <= 0) return;
  // With first_ at 10 and five lines kept, clear() moves it to 15; skipping 3 then makes it 18.
  clear();
  first_ += appends;
}

void KeptLines::drop_front(std::size_t n) {
  n = std::min(n, lines_.size());
  lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(n));
  first_ += static_cast<std::int64_t>(n);
}

void KeptLines::clear() {
  // Must come before the lines go, since end_serial() counts them.
  first_ = end_serial();
  lines_.clear();
}

void KeptLines::mark_alerts(const KeywordMatcher& alerts) {
  for (KeptLine& line : lines_) line.alert_spans = alert_spans_of(alerts, line);
}

}  // namespace zolva
