#include "meter/recognizers.h"

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "core/unicode.h"
#include "meter/text_scan.h"

namespace zolva {

namespace {

using scan::npos;

// Sizes and positions throughout are in bytes, not characters, so a literal's size() is the right
// distance to advance past it.
constexpr std::string_view kRune = "ルーン";
constexpr std::string_view kExpGa = "経験値が";
constexpr std::string_view kRose = "上がりました";
constexpr std::string_view kFragmentItem = "[偽・月の女王の軍の地図の切れ端]";
constexpr std::string_view kItemWo = "アイテムを";

PatternMatch make_match(std::size_t begin, std::size_t end) {
  PatternMatch m;
  m.begin = begin;
  m.end = end;
  return m;
}

std::string_view span(std::string_view text, std::size_t from, std::size_t to) {
  return text.substr(from, to - from);
}

// "\s*([0-9,]+)\s*上がりました" from pos.
std::optional<PatternMatch> gain_tail(std::string_view text, std::size_t begin, std::size_t pos) {
  const std::size_t n0 = scan::skip_spaces(text, pos);
  const std::size_t n1 = scan::skip_ascii_number(text, n0);
  // An amount is required: without this test "経験値が上がりました" would match with an empty group.
  if (n1 == n0) return std::nullopt;
  const std::size_t q = scan::skip_spaces(text, n1);
  if (!scan::at(text, q, kRose)) return std::nullopt;
  // begin is where the leading literal starts, so the match covers the whole sentence and not just
  // the part scanned here.
  PatternMatch m = make_match(begin, q + kRose.size());
  m.groups[0] = span(text, n0, n1);
  return m;
}

// "ルーン経験値が" contains "経験値が", so without this check each rune gain would also count as ordinary
// experience.
bool preceded_by_rune(std::string_view text, std::size_t pos) {
  return pos >= kRune.size() && text.substr(pos - kRune.size(), kRune.size()) == kRune;
}

// Tries a matcher at every occurrence of its leading literal, leftmost first.
template <class TryAt>
std::optional<PatternMatch> each_anchor(std::string_view text, std::string_view anchor, TryAt try_at) {
  // The search resumes one byte on, which may be inside a character. That is harmless in UTF-8,
  // since a literal's first byte cannot equal a continuation byte.
  for (std::size_t p = scan::find(text, anchor); p != npos; p = scan::find(text, anchor, p + 1))
    if (auto m = try_at(p, p + anchor.size())) return m;
  return std::nullopt;
}

// One step of a fixed sentence after its leading literal: blanks (any
// number), an amount kept as the next group ([0-9,]+ or \d+), or a literal.
struct Step {
  enum Kind { blanks, number, digits, literal } kind;
  std::string_view text = {};
};
constexpr Step kBlanks{Step::blanks}, kNumber{Step::number}, kDigits{Step::digits};
constexpr Step lit(std::string_view text) { return {Step::literal, text}; }

// The sentence `steps` right after an occurrence of `anchor`, leftmost first.
// No step can take what the next one needs, so none gives anything back.
std::optional<PatternMatch> sentence_after(std::string_view text, std::string_view anchor,
                                           std::initializer_list<Step> steps) {
  return each_anchor(text, anchor, [&](std::size_t p, std::size_t q) -> std::optional<PatternMatch> {
    PatternMatch m = make_match(p, q);
    // Amounts fill the groups in the order of their steps, so reordering steps changes which group
    // a caller has to read. The index is not checked, so a sentence may not have more amount steps
    // than PatternMatch has groups.
    std::size_t group = 0;
    for (const Step& step : steps) {
      if (step.kind == Step::blanks) {
        q = scan::skip_spaces(text, q);
      } else if (step.kind == Step::literal) {
        // A failed step gives up this occurrence only; each_anchor then tries the next one with a
        // fresh match.
        if (!scan::at(text, q, step.text)) return std::nullopt;
        q += step.text.size();
      } else {
        const std::size_t end =
            step.kind == Step::number ? scan::skip_ascii_number(text, q) : scan::skip_digits(text, q);
        if (end == q) return std::nullopt;
        m.groups[group++] = span(text, q, end);
        q = end;
      }
    }
    m.end = q;
    return m;
  });
}

// "ELSOを(?:追加で)?獲得しました" from pos; returns the end or npos.
std::size_t elso_direct_tail(std::string_view text, std::size_t pos) {
  constexpr std::string_view kElsoWo = "ELSOを", kExtra = "追加で獲得しました", kGot = "獲得しました";
  if (!scan::at(text, pos, kElsoWo)) return npos;
  pos += kElsoWo.size();
  // Both endings count alike, and the match does not record which one was found.
  if (scan::at(text, pos, kExtra)) return pos + kExtra.size();
  if (scan::at(text, pos, kGot)) return pos + kGot.size();
  return npos;
}

// "\s*(万)?\s*ELSOを..." after an amount ending at pos.
std::optional<PatternMatch> elso_direct_after_amount(std::string_view text, std::size_t begin,
                                                     std::size_t amount_end) {
  constexpr std::string_view kMan = "万";
  const std::size_t s = scan::skip_spaces(text, amount_end);
  // The unit goes into the second group so that parse_japanese_amount can scale by it. If the rest
  // does not fit, the attempt below fails as well, because "万" stands where "ELSOを" would have to
  // be.
  if (scan::at(text, s, kMan)) {
    const std::size_t end = elso_direct_tail(text, scan::skip_spaces(text, s + kMan.size()));
    if (end != npos) {
      PatternMatch m = make_match(begin, end);
      m.groups[0] = span(text, begin, amount_end);
      m.groups[1] = text.substr(s, kMan.size());
      return m;
    }
  }
  const std::size_t end = elso_direct_tail(text, s);
  if (end == npos) return std::nullopt;
  PatternMatch m = make_match(begin, end);
  // Only the amount is set here: no "万" was read, so the figure stands as written.
  m.groups[0] = span(text, begin, amount_end);
  return m;
}

}  // namespace

namespace recognizer_detail {

std::optional<PatternMatch> rune_gain(std::string_view text) {
  return each_anchor(text, "ルーン経験値が",
                     [&](std::size_t p, std::size_t q) { return gain_tail(text, p, q); });
}

std::optional<PatternMatch> exp_gain(std::string_view text) {
  return each_anchor(text, kExpGa, [&](std::size_t p, std::size_t q) -> std::optional<PatternMatch> {
    // Rejecting this occurrence still lets a plain experience gain later in the same text match.
    if (preceded_by_rune(text, p)) return std::nullopt;
    return gain_tail(text, p, q);
  });
}

// No group is filled, because this sentence states no count.
std::optional<PatternMatch> map_fragment_single(std::string_view text) {
  return sentence_after(text, kFragmentItem, {kBlanks, lit("アイテムを手に入れました")});
}

// The count becomes the first group. The single form cannot match here, as it has "手に入れました" where
// this one needs a number.
std::optional<PatternMatch> map_fragment_multi(std::string_view text) {
  return sentence_after(text, kFragmentItem,
                        {kBlanks, lit(kItemWo), kBlanks, kNumber, kBlanks, lit("個獲得しました")});
}

std::optional<PatternMatch> holy_water_auto(std::string_view text) {
  // The amounts are part of the literal, so a conversion of any other size is not recognised.
  constexpr std::string_view kSentence = "経験値100億が差引かれ、経験の聖水1個を獲得しました";
  const std::size_t p = scan::find(text, kSentence);
  if (p == npos) return std::nullopt;
  return make_match(p, p + kSentence.size());
}

// "[ELSO 3,000ポイント]を[2]個獲得しました" gives the groups "3,000" and "2": points each, then the count. A
// scroll message also begins with "[ELSO" but fails at the number step.
std::optional<PatternMatch> elso_point(std::string_view text) {
  return sentence_after(text, "[ELSO",
                        {kBlanks, kNumber, kBlanks, lit("ポイント]を["), kDigits, lit("]個獲得しました")});
}

// Groups are the points and then the count, as in elso_point. The last literal stops at "個獲得", so
// any ending after it is accepted.
std::optional<PatternMatch> elso_scroll(std::string_view text) {
  return sentence_after(text, "[ELSOスクロール(",
                        {kNumber, lit("ポイント)]"), kBlanks, lit(kItemWo), kBlanks, kNumber, lit("個獲得")});
}

std::optional<PatternMatch> elso_direct(std::string_view text) {
  // A match needs "ELSOを" after its amount, so amounts past the last one
  // cannot start one. Found forwards: the library's backward search compares
  // at every position from the end.
  constexpr std::string_view kElsoWo = "ELSOを";
  std::size_t limit = scan::find(text, kElsoWo);
  if (limit == npos) return std::nullopt;
  for (std::size_t next; (next = scan::find(text, kElsoWo, limit + 1)) != npos;) limit = next;
  // Every start inside one run of [0-9,] reaches the same end of the run, so
  // trying the first position of each run finds the leftmost match.
  for (std::size_t p = 0; p < limit; ++p) {
    if (!scan::is_ascii_number_char(text[p]) || (p > 0 && scan::is_ascii_number_char(text[p - 1]))) continue;
    const std::size_t q = scan::skip_ascii_number(text, p);
    if (q < text.size() && text[q] == '.') {
      const std::size_t r = scan::skip_digits(text, q + 1);
      if (r > q + 1)
        if (auto m = elso_direct_after_amount(text, p, r)) return m;
    }
    if (auto m = elso_direct_after_amount(text, p, q)) return m;
    p = q - 1;
  }
  return std::nullopt;
}

// The anchor ends with the opening bracket of the count, so the digits must follow at once and
// become the first group. Powder and crystal differ in the anchor alone.
std::optional<PatternMatch> rubicona(std::string_view text, std::string_view anchor) {
  return sentence_after(text, anchor, {kDigits, lit("]個獲得しました")});
}

std::optional<PatternMatch> rubicona_powder(std::string_view text) {
  return rubicona(text, "[ルビコナコアの粉]を[");
}

std::optional<PatternMatch> rubicona_crystal(std::string_view text) {
  return rubicona(text, "[ルビコナコアの結晶]を[");
}

}  // namespace recognizer_detail

namespace {

// Digit values of text that is nothing but decimal digits, or false.
bool digit_values(std::string_view text, std::vector<std::uint8_t>& out) {
  // Reads by code point and not by byte, since a digit may take several bytes. Empty text succeeds
  // with no digits, and after a failure out may hold the digits read so far, so callers discard
  // it.
  std::size_t i = 0;
  while (i < text.size()) {
    const int d = digit_value(next_code_point(text, i));
    if (d < 0) return false;
    out.push_back(static_cast<std::uint8_t>(d));
  }
  return true;
}

// Comma positions are not checked: "1,2,3" reads as 123.
std::string without_commas(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ',') out.push_back(c);
  return out;
}

constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max();

// Comparing with kMaxSeconds - b avoids computing a sum that would overflow, which is undefined
// for signed integers. It holds for non-negative arguments, as does the division test in
// saturating_mul.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  return a > kMaxSeconds - b ? kMaxSeconds : a + b;
}

std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
  return b != 0 && a > kMaxSeconds / b ? kMaxSeconds : a * b;
}

// The text must hold digits only, as digit_value is negative for anything else. Once the value
// reaches the maximum it stays there, however many digits follow.
std::int64_t read_digits_saturating(std::string_view digits) {
  std::int64_t v = 0;
  std::size_t i = 0;
  while (i < digits.size())
    v = saturating_add(saturating_mul(v, 10), digit_value(next_code_point(digits, i)));
  return v;
}

// "\s*(?:(\d+)\s*(?:時間|時))?\s*(?:(\d+)\s*分)?\s*(?:(\d+)\s*秒)?\s*\]" right after a "[".
std::optional<std::int64_t> duration_after_bracket(std::string_view text, std::size_t pos) {
  struct Unit {
    std::string_view word;
    int stage;
    std::int64_t seconds;
  };
  // "時間" before "時": the alternation tries it first, and after a bare "時"
  // the "間" could match nothing that may follow.
  static constexpr Unit kUnits[] = {{"時間", 1, 3600}, {"時", 1, 3600}, {"分", 2, 60}, {"秒", 3, 1}};
  // The stage of the last unit read. Requiring it to rise keeps the order hours, minutes, seconds
  // and refuses repeats: "[1時間 30分]" gives 3600 + 1800 = 5400, while "[30分 1時間]" gives nothing.
  int stage = 0;
  std::int64_t total = 0;
  pos = scan::skip_spaces(text, pos);
  // All units are optional, so a bracket with only blanks yields 0, not nullopt. If the text ends
  // without "]", the digit test below fails and ends the loop.
  while (!scan::at(text, pos, "]")) {
    const std::size_t d1 = scan::skip_digits(text, pos);
    if (d1 == pos) return std::nullopt;
    const std::size_t u = scan::skip_spaces(text, d1);
    const Unit* unit = nullptr;
    for (const Unit& candidate : kUnits)
      if (scan::at(text, u, candidate.word)) {
        unit = &candidate;
        break;
      }
    if (unit == nullptr || unit->stage <= stage) return std::nullopt;
    stage = unit->stage;
    total = saturating_add(total, saturating_mul(read_digits_saturating(span(text, pos, d1)), unit->seconds));
    pos = scan::skip_spaces(text, u + unit->word.size());
  }
  return total;
}

// classify_magic_eye_message and parse_magic_eye_seconds test the same three phrases, so they
// accept the same messages; keep them together when a wording changes.
constexpr std::string_view kMagicEye = "魔法の目";
constexpr std::string_view kUsed = "使用しました";
constexpr std::string_view kStored = "持続時間が保存されました";

}  // namespace

Tally parse_int(std::string_view text) {
  // Nearly every amount is ASCII digits and commas that fit 64 bits: summed
  // in place, without the copies and the decimal conversion below.
  std::uint64_t small = 0;
  int digit_count = 0;
  bool plain_ascii = true;
  for (const char c : text) {
    if (c == ',') continue;
    if (c < '0' || c > '9' || ++digit_count > 19) {
      plain_ascii = false;
      break;
    }
    small = small * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (plain_ascii) return Tally(small);
  const std::string plain = without_commas(text);
  std::vector<std::uint8_t> digits;
  const std::string_view trimmed = trim(plain);
  if (!digit_values(trimmed, digits)) return Tally{};
  return Tally::from_digit_values(digits);
}

Tally parse_japanese_amount(std::optional<std::string_view> text, std::optional<std::string_view> unit_man) {
  const bool man = unit_man && !unit_man->empty();
  // Nearly every amount is ASCII digits, commas and one point that fit 64
  // bits: read in place, without the copies below.
  std::uint64_t small = 0;
  int digit_count = 0, fraction_digits = 0;
  bool plain_ascii = text.has_value(), in_fraction = false;
  for (const char c : text.value_or(std::string_view{})) {
    if (c == ',') continue;
    if (c == '.' && !in_fraction) {
      in_fraction = true;
      continue;
    }
    if (c < '0' || c > '9') {
      plain_ascii = false;
      break;
    }
    ++digit_count;
    if (!in_fraction || (man && fraction_digits < 4))
      small = small * 10 + static_cast<std::uint64_t>(c - '0');
    if (in_fraction) ++fraction_digits;
  }
  // Times ten thousand: the first four fraction digits, zeros where there are fewer.
  if (plain_ascii && man)
    for (; fraction_digits < 4; ++fraction_digits) small *= 10;
  if (plain_ascii && digit_count > 0 && digit_count + (man ? 4 : 0) <= 19) return Tally(small);
  const std::string plain = without_commas(text.value_or(std::string_view{}));
  const std::string_view amount = trim(plain);
  if (amount.empty()) return Tally{};
  const std::size_t dot = amount.find('.');
  std::vector<std::uint8_t> whole, fraction;
  if (!digit_values(amount.substr(0, dot), whole)) return Tally{};
  if (dot != std::string_view::npos) {
    if (!digit_values(amount.substr(dot + 1), fraction)) return Tally{};
    if (whole.empty() && fraction.empty()) return Tally{};  // a lone "."
  }
  if (unit_man && !unit_man->empty()) {
    // Times ten thousand: the first four fraction digits move in front of the point.
    fraction.resize(4, 0);
    whole.insert(whole.end(), fraction.begin(), fraction.end());
  }
  return Tally::from_digit_values(whole);
}

// Brackets that hold no duration are passed over, so "[魔法の目] [10分]" gives 600.
std::optional<std::int64_t> parse_duration_seconds(std::string_view text) {
  for (std::size_t p = text.find('['); p != npos; p = text.find('[', p + 1))
    if (auto seconds = duration_after_bracket(text, p + 1)) return seconds;
  return std::nullopt;
}

bool mentions_magic_eye(std::string_view message) { return scan::contains(message, kMagicEye); }

std::optional<MagicEyeKind> classify_magic_eye_message(std::string_view message) {
  if (!scan::contains(message, kMagicEye)) return std::nullopt;
  // Start is tested first, so a message with both phrases counts as a start.
  if (scan::contains(message, kUsed)) return MagicEyeKind::start;
  if (scan::contains(message, kStored)) return MagicEyeKind::pause;
  return std::nullopt;
}

std::optional<std::int64_t> magic_eye_duration_seconds(std::string_view message) {
  // Bracket segments "\[[^\]]+\]", left to right without overlap, tried from
  // the last; a message holds a few, kept without allocating.
  constexpr std::size_t kInline = 8;
  std::string_view inline_segments[kInline];
  std::vector<std::string_view> more;
  std::size_t count = 0;
  std::size_t pos = 0;
  while (true) {
    const std::size_t open = message.find('[', pos);
    if (open == npos) break;
    const std::size_t close = message.find(']', open + 1);
    if (close == npos) break;
    if (close == open + 1) {  // "[]" holds no character; a segment may still start further on
      pos = open + 1;
      continue;
    }
    const std::string_view segment = span(message, open, close + 1);
    if (count < kInline) {
      inline_segments[count] = segment;
    } else {
      if (more.empty()) more.assign(inline_segments, inline_segments + kInline);
      more.push_back(segment);
    }
    ++count;
    pos = close + 1;
  }
  const std::string_view* segments = more.empty() ? inline_segments : more.data();
  for (std::size_t i = count; i-- > 0;)
    if (auto seconds = parse_duration_seconds(segments[i])) return seconds;
  return std::nullopt;
}

std::optional<std::int64_t> parse_magic_eye_seconds(std::string_view message) {
  if (!scan::contains(message, kMagicEye)) return std::nullopt;
  if (!scan::contains(message, kUsed) && !scan::contains(message, kStored)) return std::nullopt;
  return magic_eye_duration_seconds(message);
}

}  // namespace zolva
