#pragma once
// One batch of lines on their way to the chat panes, cut down to those that
// can still be in view when the batch ends. Every pane keeps its last
// `window` lines, so of a day's backlog only the last lines of each colour
// can stay in that colour's pane, and the all-lines pane's last lines are
// among them. Each line is copied once, into its lane's ring, whose cells
// keep their capacity from line to line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolva {

class PaneFeed {
 public:
  // The lane of lines for the all-lines pane alone (the file-switch boundary).
  static constexpr std::size_t ALL_ONLY = 0;

  struct Line {
    std::int64_t seq = 0;  // order of arrival
    std::string text;
    std::uint32_t message_at = 0;
  };

  explicit PaneFeed(std::size_t window);

  // A further lane (a colour pane's), numbered from 1.
  std::size_t add_lane();
  std::size_t lanes() const { return rings_.size(); }
  // A line for the all-lines pane and, unless ALL_ONLY, the lane's pane.
  void add(std::size_t lane, std::string_view text, std::uint32_t message_at);
  // A chat line: the bracket time, a space and the message, from its parts.
  void add_chat(std::size_t lane, std::string_view bracket_time, std::string_view message);

  // Hands on every line still in view of a pane, oldest first:
  // on_line(lane, line, in_all) where in_all tells whether the all-lines pane
  // keeps it; a line of a colour lane always stays in its lane's pane. Then
  // empties the lanes; the rings of a large batch give their memory back.
  template <class OnLine>
  void drain(OnLine&& on_line);
  // Forgets every lane but ALL_ONLY, and every line.
  void clear();

 private:
  struct Ring {
    std::vector<Line> cells;  // grows to the window, then circular
    std::size_t start = 0;    // 0 until the ring is full
    std::size_t size = 0;
    const Line& at(std::size_t i) const { return cells[(start + i) % cells.size()]; }
  };
  // The lane's slot for its next line, seq set.
  Line& next_slot(std::size_t lane);
  // The oldest seq the all-lines pane keeps.
  std::int64_t all_lines_from() const;
  void empty_rings();

  std::size_t window_;
  std::vector<Ring> rings_;
  std::int64_t next_seq_ = 0;
  std::int64_t batch_start_ = 0;  // seq of the batch's first line
};

template <class OnLine>
void PaneFeed::drain(OnLine&& on_line) {
  if (next_seq_ == batch_start_) return;  // the idle tick's batch
  struct Emptied {
    PaneFeed& feed;
    ~Emptied() { feed.empty_rings(); }  // also when on_line throws: no line is handed twice
  } emptied{*this};
  const std::int64_t from = all_lines_from();
  // A merge by seq over the few lanes, oldest first.
  std::vector<std::size_t> next(rings_.size(), 0);
  while (true) {
    std::size_t best = rings_.size();
    std::int64_t best_seq = 0;
    for (std::size_t l = 0; l < rings_.size(); ++l) {
      if (next[l] >= rings_[l].size) continue;
      const std::int64_t seq = rings_[l].at(next[l]).seq;
      if (best == rings_.size() || seq < best_seq) {
        best = l;
        best_seq = seq;
      }
    }
    if (best == rings_.size()) break;
    const Line& line = rings_[best].at(next[best]++);
    const bool in_all = line.seq >= from;
    if (in_all || best != ALL_ONLY) on_line(best, line, in_all);
  }
}

}  // namespace zolva
