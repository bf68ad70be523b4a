#pragma once
// Text folded for searching chat: Unicode NFKC with case folding (ICU's
// NFKC_Casefold, the core's NFKC with the case rules for matching), so that
// full-width and half-width forms (Ａ = A, ｱ = ア, ２ = 2), letter case and
// compatibility characters compare equal. A FoldedText also remembers which
// part of the shown text each folded piece came from, so that a match found
// in the folded text is highlighted on the characters that produced it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolva {

// A byte range [begin, end) of a UTF-8 text.
struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const TextSpan&) const = default;
};

// The folded form alone, written into `out` (its capacity is reused).
void fold_text_into(std::string_view shown, std::string& out);
std::string fold_text(std::string_view shown);

class FoldedText {
 public:
  FoldedText() = default;
  explicit FoldedText(std::string_view shown);

  const std::string& text() const { return text_; }

  // The span of the shown text behind the folded bytes [begin, end): from the
  // start of the piece holding `begin` to the end of the piece holding
  // `end - 1`. A piece is one character left as it was, or the characters
  // that folded together (ｶﾞ -> ガ, ㍻ -> 平成), so a match touching part of
  // a piece covers all of it. Arguments past the end are clamped.
  TextSpan source_span(std::size_t begin, std::size_t end) const;

 private:
  // One run of shown text that folding replaced; bytes between runs are
  // copied unchanged.
  struct Change {
    std::uint32_t folded_at, folded_len, shown_at, shown_len;
  };
  std::size_t shown_offset(std::size_t folded_pos, bool end_of_byte) const;

  std::string text_;
  std::vector<Change> changes_;  // in order of both texts
  std::size_t shown_size_ = 0;
};

// The UTF-16 length of a UTF-8 text, as a text widget counts positions
// (malformed bytes count one each, as they are shown replaced).
std::size_t utf16_length(std::string_view utf8);

// Every occurrence of `needle` in `haystack`, left to right, not
// overlapping; nothing for an empty needle.
std::vector<std::size_t> find_all(std::string_view haystack, std::string_view needle);

}  // namespace zolva
