/*
 * Folds text for searching and maps matches back to the text as shown. Pure ASCII takes a short
 * path that changes only letter case; other text goes through ICU's normalizer, and if that fails
 * the text is kept unfolded. A FoldedText also records the runs that folding replaced, and
 * source_span uses them to turn folded byte positions into shown ones. Both folding paths must
 * give the same text, or a match found in one would not hold in the other.
 */
#include "core/fold_text.h"

#include <unicode/bytestream.h>
#include <unicode/edits.h>
#include <unicode/normalizer2.h>

#include <algorithm>
#include <cstring>

#include "core/unicode.h"

namespace zolva {

namespace {

// Looked up once, on first use; the instance belongs to ICU and must not be deleted. A null result
// is kept too, so callers have to test for it.
const icu::Normalizer2* folder() {
  static const icu::Normalizer2* const instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFKCCasefoldInstance(status);
    return U_SUCCESS(status) ? n : nullptr;
  }();
  return instance;
}

bool is_ascii(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    // A byte outside ASCII has its top bit set, and the mask tests eight at once. Copying into
    // word avoids an unaligned read.
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < s.size(); ++i)
    if (p[i] & 0x80) return false;
  return true;
}

// ASCII folds byte for byte: only letter case changes.
void fold_ascii(std::string_view s, std::string& out) {
  out.assign(s.data(), s.size());
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// The cast needs a size within int32_t; callers check that first.
icu::StringPiece piece_of(std::string_view s) {
  return icu::StringPiece(s.data(), static_cast<int32_t>(s.size()));
}

}  // namespace

void fold_text_into(std::string_view shown, std::string& out) {
  if (is_ascii(shown)) return fold_ascii(shown, out);
  // The sink appends, so what the caller's string held before has to go.
  out.clear();
  const icu::Normalizer2* n = folder();
  UErrorCode status = U_ZERO_ERROR;
  if (n && shown.size() <= static_cast<std::size_t>(INT32_MAX)) {
    icu::StringByteSink<std::string> sink(&out);
    n->normalizeUTF8(0, piece_of(shown), sink, nullptr, status);
  }
  // Unfoldable text still finds itself.
  if (!n || U_FAILURE(status)) out.assign(shown.data(), shown.size());
}

std::string fold_text(std::string_view shown) {
  std::string out;
  fold_text_into(shown, out);
  return out;
}

FoldedText::FoldedText(std::string_view shown) : shown_size_(shown.size()) {
  // ASCII keeps its length, so changes_ stays empty and offsets map to themselves.
  if (is_ascii(shown)) {
    fold_ascii(shown, text_);
    return;
  }
  const icu::Normalizer2* n = folder();
  UErrorCode status = U_ZERO_ERROR;
  icu::Edits edits;
  if (n && shown.size() <= static_cast<std::size_t>(INT32_MAX)) {
    icu::StringByteSink<std::string> sink(&text_);
    n->normalizeUTF8(0, piece_of(shown), sink, &edits, status);
  }
  if (!n || U_FAILURE(status)) {
    text_.assign(shown.data(), shown.size());
    return;
  }
  // The fine iterator reports each folded character (or characters that
  // fold together) as a change of its own.
  icu::Edits::Iterator it = edits.getFineIterator();
  while (it.next(status) && U_SUCCESS(status)) {
    if (!it.hasChange()) continue;
    changes_.push_back(
        {static_cast<std::uint32_t>(it.destinationIndex()), static_cast<std::uint32_t>(it.newLength()),
         static_cast<std::uint32_t>(it.sourceIndex()), static_cast<std::uint32_t>(it.oldLength())});
  }
  if (U_FAILURE(status)) {
    // Without a trustworthy map, search the text as it is shown.
    changes_.clear();
    text_.assign(shown.data(), shown.size());
  }
}

// Maps a folded byte to the shown text: to its start, or with end_of_byte to just past it. If
// "aｶﾞb" folds to "aガb", the change is {1, 3, 1, 6}. Folded byte 2 lies inside it and gives 1 or,
// as an end, 7; folded byte 4, the "b", lies after it and gives 1 + 6 + 0 = 7.
std::size_t FoldedText::shown_offset(std::size_t pos, bool end_of_byte) const {
  // The last change starting at or before pos.
  const auto after = std::upper_bound(changes_.begin(), changes_.end(), pos,
                                      [](std::size_t p, const Change& c) { return p < c.folded_at; });
  std::size_t shown = pos + (end_of_byte ? 1 : 0);
  if (after != changes_.begin()) {
    const Change& c = *(after - 1);
    const std::size_t folded_end = std::size_t{c.folded_at} + c.folded_len;
    if (pos < folded_end) return end_of_byte ? std::size_t{c.shown_at} + c.shown_len : c.shown_at;
    shown = std::size_t{c.shown_at} + c.shown_len + (shown - folded_end);
  }
  return std::min(shown, shown_size_);
}

// If ㍻ (3 bytes) folds to 平成 (6 bytes), a match on 成 at [3, 6) gives the shown span [0, 3). An
// empty or reversed range gives an empty span at the start of its piece.
TextSpan FoldedText::source_span(std::size_t begin, std::size_t end) const {
  end = std::min(end, text_.size());
  if (begin >= end) {
    const std::size_t at = text_.empty() ? 0 : shown_offset(std::min(begin, text_.size() - 1), false);
    return {at, at};
  }
  return {shown_offset(begin, false), shown_offset(end - 1, true)};
}

std::size_t utf16_length(std::string_view utf8) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      ++i;
      ++units;
      continue;
    }
    // Code points above 0xFFFF take a surrogate pair; the call also moves i forward.
    units += next_code_point(utf8, i) > 0xFFFF ? 2 : 1;
  }
  return units;
}

std::vector<std::size_t> find_all(std::string_view haystack, std::string_view needle) {
  std::vector<std::size_t> at;
  // An empty needle is found at every position without moving pos on, so the loop would not end.
  if (needle.empty()) return at;
  for (std::size_t pos = haystack.find(needle); pos != std::string_view::npos;
       pos = haystack.find(needle, pos + needle.size()))
    at.push_back(pos);
  return at;
}

}  // namespace zolva
