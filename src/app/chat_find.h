#pragma once
// Find in one chat pane: every match of a folded query in the pane's kept
// lines, and the one the player stands on. New lines are searched as they
// arrive and matches on lines that fell off are dropped, so keeping the
// result current never searches the whole pane again.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "app/kept_lines.h"
#include "core/fold_text.h"

namespace zolva {

struct FindHit {
  std::int64_t serial = 0;  // the line (KeptLines numbering)
  TextSpan span;            // bytes of the line's shown text
  bool operator==(const FindHit&) const = default;
};

class ChatFind {
 public:
  // Searches every kept line afresh. The current match becomes the last one
  // on a line at or before `near_serial`, else the first.
  void search(std::string_view query, const KeptLines& lines, std::int64_t near_serial);
  // Follows the pane: drops matches on lines that fell off and searches the
  // lines that arrived since the last search or update.
  void update(const KeptLines& lines);
  void clear();

  bool has_query() const { return !needle_.empty(); }
  std::size_t count() const { return hits_.size(); }
  const std::deque<FindHit>& hits() const { return hits_; }
  std::optional<std::size_t> current() const;
  const FindHit* current_hit() const;
  // Move the current match on (towards newer lines) or back, wrapping around.
  void next();
  void previous();

  // "n/m"; "0/0" when nothing matches; empty without a query.
  std::string count_text() const;
  // The matches on lines [from_serial, to_serial): indexes [first, last).
  std::pair<std::size_t, std::size_t> hits_between(std::int64_t from_serial, std::int64_t to_serial) const;

 private:
  void search_line(std::int64_t serial, const KeptLine& line);

  std::string needle_;  // the folded query
  std::deque<FindHit> hits_;
  std::size_t current_ = 0;  // meaningful while there are hits
  std::int64_t searched_end_ = 0;
};

}  // namespace zolva
