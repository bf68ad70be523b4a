#pragma once
// Finds any of a list of words in a text at once (Aho-Corasick over the
// folded bytes), so that forty words cost about what one does. Words and
// texts go through fold_text, so matching ignores letter case and the
// full-width/half-width difference.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/fold_text.h"

namespace zolva {

class KeywordMatcher {
 public:
  KeywordMatcher() = default;  // matches nothing
  // Words as the player wrote them, trimmed; blank words and words that fold
  // to nothing are left out.
  explicit KeywordMatcher(const std::vector<std::string>& words);

  bool empty() const { return delta_.empty(); }

  // Whether a text that is already folded holds any word.
  bool contains_folded(std::string_view folded) const;
  // Whether the shown text holds any word.
  bool matches(std::string_view shown) const;
  // The spans of the shown text that words cover, overlapping and adjacent
  // occurrences merged, in order.
  std::vector<TextSpan> find_in(std::string_view shown) const;

 private:
  // The state after `state` reads byte b.
  std::int32_t step(std::int32_t state, unsigned char b) const {
    return delta_[static_cast<std::size_t>(state) * classes_ + byte_class_[b]];
  }

  // Bytes that occur in no word share class 0, so the table has a column per
  // distinct byte of the words rather than 256.
  std::array<std::uint16_t, 256> byte_class_{};
  std::size_t classes_ = 1;
  std::vector<std::int32_t> delta_;     // state * classes_ + class -> state
  std::vector<std::uint32_t> longest_;  // per state: longest word ending there, 0 for none
};

}  // namespace zolva
