// Folded matching for find and keyword alerts: any chat text (valid UTF-8
// or not) and any search. Every folded byte maps back inside the shown text,
// in order, and every match highlights a span of it.
#include <string>

#include "core/fold_text.h"
#include "core/keyword_matcher.h"
#include "fuzz_support.h"

using namespace zolva;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // "needle \x01 shown"; without a separator the whole input is both.
  const std::string_view input = fuzz::as_text(data, size);
  const auto parts = fuzz::split(input, '\x01');
  const std::string_view needle = parts.size() > 1 ? parts[0] : input.substr(0, 8);
  const std::string_view shown = parts.size() > 1 ? input.substr(needle.size() + 1) : input;

  const FoldedText folded(shown);
  FUZZ_CHECK(folded.text() == fold_text(shown));
  TextSpan previous{0, 0};
  for (std::size_t i = 0; i < folded.text().size(); ++i) {
    const TextSpan s = folded.source_span(i, i + 1);
    FUZZ_CHECK(s.begin < s.end && s.end <= shown.size());
    FUZZ_CHECK(s.begin >= previous.begin && s.end >= previous.end);
    previous = s;
  }

  const std::string folded_needle = fold_text(needle);
  TextSpan last{0, 0};
  for (const std::size_t at : find_all(folded.text(), folded_needle)) {
    const TextSpan s = folded.source_span(at, at + folded_needle.size());
    FUZZ_CHECK(s.begin < s.end && s.end <= shown.size() && s.begin >= last.begin);
    last = s;
  }

  const KeywordMatcher words({std::string(needle), "ドラゴン", "a"});
  const std::vector<TextSpan> spans = words.find_in(shown);
  FUZZ_CHECK(words.matches(shown) == !spans.empty());
  std::size_t end = 0;
  for (const TextSpan& s : spans) {
    FUZZ_CHECK(s.begin < s.end && s.end <= shown.size());
    FUZZ_CHECK(spans.size() == 1 || s.begin >= end);
    end = s.end;
  }
  FUZZ_CHECK(utf16_length(shown) <= shown.size());
  return 0;
}
