/*
 * Keeps the matches in a list ordered by line serial and moves an index through it. search() folds
 * the query and rewinds the searched range to the oldest kept line, then leaves the scanning to
 * update(); later calls of update() start where the last one stopped. The ascending serials let
 * matches be dropped from the front and found by binary search.
 */
#include "app/chat_find.h"

#include <algorithm>

namespace zolva {

void ChatFind::clear() {
  needle_.clear();
  hits_.clear();
  current_ = 0;
  searched_end_ = 0;
}

void ChatFind::search(std::string_view query, const KeptLines& lines, std::int64_t near_serial) {
  hits_.clear();
  current_ = 0;
  fold_text_into(query, needle_);
  searched_end_ = lines.first_serial();
  update(lines);
  const auto after =
      std::upper_bound(hits_.begin(), hits_.end(), near_serial,
                       [](std::int64_t serial, const FindHit& h) { return serial < h.serial; });
  if (after != hits_.begin()) current_ = static_cast<std::size_t>(after - hits_.begin()) - 1;
}

void ChatFind::update(const KeptLines& lines) {
  std::size_t dropped = 0;
  while (!hits_.empty() && hits_.front().serial < lines.first_serial()) {
    hits_.pop_front();
    ++dropped;
  }
  // The current match keeps its place; when it fell off, the oldest left
  // takes over.
  current_ = current_ >= dropped ? current_ - dropped : 0;
  // An empty needle would be found in every line, so the lines only count as searched.
  if (needle_.empty()) {
    searched_end_ = lines.end_serial();
    return;
  }
  // Lines that fell off before they were searched are skipped, as they can no longer be fetched.
  for (std::int64_t s = std::max(searched_end_, lines.first_serial()); s < lines.end_serial(); ++s)
    search_line(s, lines.at(s));
  searched_end_ = lines.end_serial();
}

void ChatFind::search_line(std::int64_t serial, const KeptLine& line) {
  // Most lines hold no match; only those that do are folded again, with the map.
  if (line.folded.find(needle_) == std::string::npos) return;
  const FoldedText mapped(line.text);
  // Folding can change the byte length, so each match is mapped back to the shown text before it
  // is stored.
  for (const std::size_t at : find_all(mapped.text(), needle_))
    hits_.push_back({serial, mapped.source_span(at, at + needle_.size())});
}

std::optional<std::size_t> ChatFind::current() const {
  if (hits_.empty()) return std::nullopt;
  return std::min(current_, hits_.size() - 1);
}

const FindHit* ChatFind::current_hit() const {
  const auto c = current();
  return c ? &hits_[*c] : nullptr;
}

void ChatFind::next() {
  if (const auto c = current()) current_ = (*c + 1) % hits_.size();
}

void ChatFind::previous() {
  // Adding the size first keeps the unsigned index from passing below zero: at 0 of 4 hits, (0 + 4
  // - 1) % 4 gives 3.
  if (const auto c = current()) current_ = (*c + hits_.size() - 1) % hits_.size();
}

std::string ChatFind::count_text() const {
  if (needle_.empty()) return {};
  const auto c = current();
  if (!c) return "0/0";
  return std::to_string(*c + 1) + "/" + std::to_string(hits_.size());
}

std::pair<std::size_t, std::size_t> ChatFind::hits_between(std::int64_t from_serial,
                                                           std::int64_t to_serial) const {
  const auto by_serial = [](const FindHit& h, std::int64_t serial) { return h.serial < serial; };
  const auto first = std::lower_bound(hits_.begin(), hits_.end(), from_serial, by_serial);
  // Starting at first means last cannot lie before it, so a reversed range comes out empty.
  const auto last = std::lower_bound(first, hits_.end(), to_serial, by_serial);
  return {static_cast<std::size_t>(first - hits_.begin()), static_cast<std::size_t>(last - hits_.begin())};
}

}  // namespace zolva
