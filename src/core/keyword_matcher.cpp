#include "core/keyword_matcher.h"

#include <algorithm>
#include <set>

#include "core/aho_corasick.h"
#include "core/unicode.h"

namespace zolva {

namespace {

// Adds a span to ordered, disjoint spans; a longer word may reach back over
// several earlier ones.
void merge_span(std::vector<TextSpan>& spans, TextSpan s) {
  // Touching spans join too, as the test is <=. With {1,2} and {3,4} held, adding {0,5} pops both
  // and leaves {0,5}.
  while (!spans.empty() && s.begin <= spans.back().end) {
    s.begin = std::min(s.begin, spans.back().begin);
    s.end = std::max(s.end, spans.back().end);
    spans.pop_back();
  }
  spans.push_back(s);
}

}  // namespace

KeywordMatcher::KeywordMatcher(const std::vector<std::string>& words) {
  std::set<std::string> folded;
  for (const std::string& w : words) {
    std::string f = fold_text(trim(w));
    if (!f.empty()) folded.insert(std::move(f));
  }
  if (folded.empty()) return;

  for (const std::string& f : folded)
    for (const char c : f) {
      auto& cls = byte_class_[static_cast<unsigned char>(c)];
      if (cls == 0) cls = static_cast<std::uint16_t>(classes_++);
    }

  // The trie, with -1 for a missing edge.
  delta_.assign(classes_, -1);
  longest_.assign(1, 0);
  for (const std::string& f : folded) {
    std::int32_t state = 0;
    for (const char c : f) {
      const std::size_t slot =
          static_cast<std::size_t>(state) * classes_ + byte_class_[static_cast<unsigned char>(c)];
      if (delta_[slot] < 0) {
        delta_[slot] = static_cast<std::int32_t>(longest_.size());
        longest_.push_back(0);
        delta_.resize(delta_.size() + classes_, -1);
      }
      state = delta_[slot];
    }
    longest_[static_cast<std::size_t>(state)] = static_cast<std::uint32_t>(f.size());
  }

  // A state reports a word when its longest suffix in the trie does.
  complete_automaton(delta_, classes_, longest_.size(), [this](std::size_t s, std::size_t fail) {
    longest_[s] = std::max(longest_[s], longest_[fail]);
  });
}

bool KeywordMatcher::contains_folded(std::string_view folded) const {
  if (empty()) return false;
  std::int32_t state = 0;
  for (const char c : folded) {
    state = step(state, static_cast<unsigned char>(c));
    if (longest_[static_cast<std::size_t>(state)] != 0) return true;
  }
  return false;
}

bool KeywordMatcher::matches(std::string_view shown) const {
  if (empty()) return false;
  thread_local std::string folded;
  fold_text_into(shown, folded);
  return contains_folded(folded);
}

std::vector<TextSpan> KeywordMatcher::find_in(std::string_view shown) const {
  std::vector<TextSpan> spans;
  if (empty()) return spans;
  const FoldedText folded(shown);
  const std::string& text = folded.text();
  std::vector<TextSpan> hits;  // in the folded text, merged
  std::int32_t state = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    state = step(state, static_cast<unsigned char>(text[i]));
    const std::size_t len = longest_[static_cast<std::size_t>(state)];
    if (len == 0) continue;
    // Shorter words ending at this byte lie inside the longest, so one span covers them all. A
    // 3-byte word ending at i = 4 gives {2, 5}.
    merge_span(hits, {i + 1 - len, i + 1});
  }
  // Merged again because spans apart in the folded text may touch once mapped to the source.
  for (const TextSpan& h : hits) merge_span(spans, folded.source_span(h.begin, h.end));
  return spans;
}

}  // namespace zolva
