#include "app/pane_feed.h"

#include <algorithm>

namespace zolva {

namespace {

// Rings past this many cells after a batch held a backlog (the first tick, a
// redisplay): they are freed rather than kept for the few lines of a tick.
constexpr std::size_t kKeptSlots = 64;

}  // namespace

PaneFeed::PaneFeed(std::size_t window) : window_(std::max<std::size_t>(window, 1)), rings_(1) {}

std::size_t PaneFeed::add_lane() {
  rings_.emplace_back();
  return rings_.size() - 1;
}

PaneFeed::Line& PaneFeed::next_slot(std::size_t lane) {
  Ring& r = rings_.at(lane);
  Line* slot;
  if (r.size < window_) {
    if (r.size == r.cells.size()) r.cells.emplace_back();
    slot = &r.cells[r.size++];
  } else {
    slot = &r.cells[r.start];  // the oldest falls off
    r.start = (r.start + 1) % r.cells.size();
  }
  slot->seq = next_seq_++;
  return *slot;
}

void PaneFeed::add(std::size_t lane, std::string_view text, std::uint32_t message_at) {
  Line& slot = next_slot(lane);
  slot.text.assign(text.data(), text.size());  // keeps the slot's capacity
  slot.message_at = message_at;
}

void PaneFeed::add_chat(std::size_t lane, std::string_view bracket_time, std::string_view message) {
  Line& slot = next_slot(lane);
  slot.text.assign(bracket_time.data(), bracket_time.size());
  slot.text += ' ';
  slot.text.append(message);
  slot.message_at = static_cast<std::uint32_t>(bracket_time.size() + 1);
}

std::int64_t PaneFeed::all_lines_from() const {
  if (next_seq_ - batch_start_ <= static_cast<std::int64_t>(window_)) return batch_start_;
  // The window-th newest of all lanes: walk back from their ends.
  std::vector<std::size_t> left;
  left.reserve(rings_.size());
  for (const Ring& r : rings_) left.push_back(r.size);
  std::int64_t seq = batch_start_;
  for (std::size_t taken = 0; taken < window_; ++taken) {
    std::size_t best = rings_.size();
    for (std::size_t l = 0; l < rings_.size(); ++l) {
      if (left[l] == 0) continue;
      if (best == rings_.size() || rings_[l].at(left[l] - 1).seq > rings_[best].at(left[best] - 1).seq)
        best = l;
    }
    if (best == rings_.size()) break;
    seq = rings_[best].at(--left[best]).seq;
  }
  return seq;
}

void PaneFeed::empty_rings() {
  for (Ring& r : rings_) {
    if (r.cells.size() > kKeptSlots) std::vector<Line>().swap(r.cells);
    r.start = r.size = 0;
  }
  batch_start_ = next_seq_;
}

void PaneFeed::clear() {
  rings_.resize(1);
  empty_rings();
}

}  // namespace zolva
