#include "ingest/line_scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/unicode.h"
#include "ingest/game_time.h"

namespace zolva {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// s[0, word.size()) == word for a short fixed word, a machine word at a time
// (a call to memcmp costs more than the comparison).
[[gnu::always_inline]] inline bool starts_with_word(const char* s, std::string_view word) {
  const std::size_t n = word.size();
  std::uint64_t differ = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t a, b;
    std::memcpy(&a, s + i, 8);
    std::memcpy(&b, word.data() + i, 8);
    differ |= a ^ b;
  }
  if (i < n && n >= 8) {
    std::uint64_t a, b;
    std::memcpy(&a, s + n - 8, 8);
    std::memcpy(&b, word.data() + n - 8, 8);
    differ |= a ^ b;
  } else if (n >= 4 && n < 8) {  // two words of four that may overlap
    std::uint32_t a, b, c, d;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, word.data(), 4);
    std::memcpy(&c, s + n - 4, 4);
    std::memcpy(&d, word.data() + n - 4, 4);
    differ = (a ^ b) | (c ^ d);
  } else {
    for (; i < n; ++i) differ |= static_cast<unsigned char>(s[i] ^ word[i]);
  }
  return differ == 0;
}

// Case-insensitive match of `word` (lower-case ASCII) at s[i]: the end, or npos.
// Letters compare as a Unicode-aware regex engine ignoring case compares them
// (checked against Python's re.IGNORECASE over every code point): each ASCII
// letter matches its upper case, and "i" also matches U+0130 (capital I with
// dot above, whose simple lower case is "i") and U+0131 (dotless i, which re
// treats as equivalent). Nothing else folds onto the letters of "font",
// "color" or "white"; U+212A (Kelvin sign) and U+017F (long s) fold onto k
// and s, which do not occur.
[[gnu::always_inline]] inline std::size_t match_word(std::string_view s, std::size_t i,
                                                     std::string_view word) {
  if (i <= s.size() && s.size() - i >= word.size() && starts_with_word(s.data() + i, word))
    return i + word.size();  // the usual lower case
  for (const char w : word) {
    if (i >= s.size()) return npos;
    const char c = s[i];
    if (w >= 'a' && w <= 'z') {
      if ((c | 0x20) == w) {
        ++i;
        continue;
      }
      if (w == 'i' && static_cast<unsigned char>(c) == 0xC4 && i + 1 < s.size() &&
          (static_cast<unsigned char>(s[i + 1]) == 0xB0 || static_cast<unsigned char>(s[i + 1]) == 0xB1)) {
        i += 2;
        continue;
      }
      return npos;
    }
    if (c != w) return npos;
    ++i;
  }
  return i;
}

std::size_t find_byte(std::string_view s, std::size_t from, char c) {
  if (from >= s.size()) return npos;
  const void* hit = std::memchr(s.data() + from, c, s.size() - from);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - s.data()) : npos;
}

// First position at or after `from` where `word` matches; its first byte is
// the plain ASCII `anchor` (a "<" or the "=" at `offset` into the word).
std::size_t find_word(std::string_view s, std::size_t from, std::string_view word, std::size_t offset) {
  std::size_t i = from + offset;
  while ((i = find_byte(s, i, word[offset])) != npos) {
    if (match_word(s, i - offset, word) != npos) return i - offset;
    ++i;
  }
  return npos;
}

constexpr std::string_view kOpen = "<font";
constexpr std::string_view kClose = "</font>";
constexpr std::string_view kWhite = "color=\"white\"";
constexpr std::string_view kColor = "color=\"";

// "Next occurrence at or after x". Every caller asks with non-decreasing x, so
// a remembered answer covers every query up to it and the text behind each
// finder is scanned at most once per line.
class Finder {
 public:
  enum Kind { kByte, kWord };
  Finder(std::string_view s, char byte) : s_(s), kind_(kByte), byte_(byte) {}
  Finder(std::string_view s, std::string_view word, std::size_t offset)
      : s_(s), kind_(kWord), word_(word), offset_(offset) {}

  std::size_t operator()(std::size_t from) {
    if (!(cached_ && from >= from_ && from <= found_)) {
      found_ = kind_ == kByte ? find_byte(s_, from, byte_) : find_word(s_, from, word_, offset_);
      from_ = from;
      cached_ = true;
    }
    return found_;
  }

 private:
  std::string_view s_;
  Kind kind_;
  char byte_ = 0;
  std::string_view word_;
  std::size_t offset_ = 0;
  bool cached_ = false;
  std::size_t from_ = 0;
  std::size_t found_ = npos;
};

struct Tail {
  std::string_view color;
  std::string_view markup;
};

// Why this is linear: every start position walks a fixed chain (first ">",
// white space, "[", first "]", white space, "</font>", white space, "<font",
// first ">"), and every chain position grows with the start. Starts that share
// a chain link share everything after it (the two memos); distinct links'
// white-space runs and second tags do not overlap, and all "first X after"
// questions go to monotone finders.
class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}

  std::optional<LineMatch> run() {
    std::size_t from = 0;
    while (true) {
      const std::size_t start = find_word(s_, from, kOpen, 0);
      if (start == npos) return std::nullopt;
      from = start + 1;
      const std::size_t g1 = first_gt_(start + 5);
      const std::size_t white = white_(start + 5);
      if (g1 == npos || white == npos) return std::nullopt;  // no later start can match either
      if (match_word(s_, white, kWhite) > g1) continue;      // color="white" is not inside this tag
      if (g1 != memo_g1_) {
        memo_g1_ = g1;
        memo_q_ = time_end(g1, memo_p_);
      }
      if (memo_q_ == npos) continue;
      if (memo_q_ != memo_tail_q_) {
        memo_tail_q_ = memo_q_;
        memo_tail_ = after_time(memo_q_);
      }
      if (!memo_tail_) continue;
      return LineMatch{s_.substr(memo_p_, memo_q_ + 1 - memo_p_), memo_tail_->color, memo_tail_->markup};
    }
  }

 private:
  // \s*(\[[^\]]+\]) after the first tag's ">": the closing "]", or npos.
  std::size_t time_end(std::size_t g1, std::size_t& p) {
    p = skip_spaces(s_, g1 + 1);
    if (p >= s_.size() || s_[p] != '[') return npos;
    const std::size_t q = bracket_(p + 1);
    if (q == npos || q == p + 1) return npos;
    return q;
  }

  // \s*</font>\s*<font[^>]*color="([^"]+)"[^>]*>(.*?)</font> after the "]".
  std::optional<Tail> after_time(std::size_t q) {
    const std::size_t r = skip_spaces(s_, q + 1);
    if (match_word(s_, r, kClose) == npos) return std::nullopt;
    const std::size_t t = skip_spaces(s_, r + kClose.size());
    if (match_word(s_, t, kOpen) == npos) return std::nullopt;
    const std::size_t g2 = second_gt_(t + 5);
    if (g2 == npos) return std::nullopt;

    // The greedy [^>]* before color=" tries the rightmost occurrence first.
    // Only that one can run its value past the tag's first ">" (any earlier
    // one meets the rightmost one's quote first), so every other occurrence
    // shares the ending at g2 and needs just a non-empty value.
    std::size_t last = npos;
    std::size_t other = npos;  // rightmost earlier occurrence with a non-empty value
    for (std::size_t eq = find_byte(s_, t + 10, '='); eq != npos && eq < g2;
         eq = find_byte(s_, eq + 1, '=')) {
      const std::size_t c = eq - 5;
      if (match_word(s_, c, kColor) == npos) continue;
      if (last != npos && s_[last + kColor.size()] != '"') other = last;
      last = c;
    }
    if (last == npos) return std::nullopt;

    const std::size_t value = last + kColor.size();
    const std::size_t quote = quote_(value);
    if (quote != npos && quote > value) {
      const std::size_t e = value_gt_(quote + 1);
      if (e != npos) {
        const std::size_t f = close_after_value_(e + 1);
        if (f != npos && lf_after_value_(e + 1) > f) {
          return Tail{s_.substr(value, quote - value), s_.substr(e + 1, f - e - 1)};
        }
      }
    }
    if (other == npos) return std::nullopt;
    const std::size_t f = close_after_tag_(g2 + 1);
    if (f == npos || lf_after_tag_(g2 + 1) < f) return std::nullopt;
    const std::size_t other_value = other + kColor.size();
    const std::size_t other_quote = find_byte(s_, other_value, '"');
    return Tail{s_.substr(other_value, other_quote - other_value), s_.substr(g2 + 1, f - g2 - 1)};
  }

  std::string_view s_;
  Finder first_gt_{s_, '>'};
  Finder white_{s_, kWhite, 5};
  Finder bracket_{s_, ']'};
  Finder second_gt_{s_, '>'};
  Finder quote_{s_, '"'};
  Finder value_gt_{s_, '>'};
  Finder close_after_value_{s_, kClose, 0};
  Finder lf_after_value_{s_, '\n'};
  Finder close_after_tag_{s_, kClose, 0};
  Finder lf_after_tag_{s_, '\n'};

  std::size_t memo_g1_ = npos;
  std::size_t memo_p_ = 0;
  std::size_t memo_q_ = npos;
  std::size_t memo_tail_q_ = npos;
  std::optional<Tail> memo_tail_;
};

// The first "<", "&" or line feed at or after i, or npos: sixteen bytes at a
// time as a vector of the compiler's (SSE2 on x86-64). On the way it sets
// `escapes` when a byte it looked at (the hit's block may reach past the
// hit) is a control character, '"' or '\\', which JSON must escape.
std::size_t find_markup_byte(std::string_view s, std::size_t i, bool& escapes) {
  using Bytes = unsigned char __attribute__((vector_size(16)));
  const std::size_t n = s.size();
  Bytes seen = {};
  const auto note = [&seen, &escapes] {
    std::uint64_t half[2];
    std::memcpy(half, &seen, 16);
    if (half[0] | half[1]) escapes = true;
  };
  for (; i + 16 <= n; i += 16) {
    Bytes v;
    std::memcpy(&v, s.data() + i, 16);
    seen |= (v < 0x20) | (v == '"') | (v == '\\');
    const Bytes hit = (v == '<') | (v == '&') | (v == '\n');
    std::uint64_t half[2];
    std::memcpy(half, &hit, 16);
    if (half[0] | half[1]) {
      note();
      return half[0] ? i + static_cast<std::size_t>(__builtin_ctzll(half[0])) / 8
                     : i + 8 + static_cast<std::size_t>(__builtin_ctzll(half[1])) / 8;
    }
  }
  note();
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '<' || c == '&' || c == '\n') return i;
    if (c < 0x20 || c == '"' || c == '\\') escapes = true;
  }
  return npos;
}

// The line as the game writes it:
//   <font color="white">[...]</font><font color="VALUE">MESSAGE</font>...
// The general scanner finds exactly this match here; anything else (another
// first tag, spaces or upper case in the second, a VALUE holding ">" or "=",
// which could start a later color=") is left to it.
std::optional<LineMatch> usual_shape(std::string_view s) {
  constexpr std::string_view kFirst = "<font color=\"white\">";
  constexpr std::string_view kSecond = "<font color=\"";
  if (s.size() < kFirst.size() || !starts_with_word(s.data(), kFirst)) return std::nullopt;
  const std::size_t p = skip_spaces(s, kFirst.size());
  if (p >= s.size() || s[p] != '[') return std::nullopt;
  // The game's form holds no "]" before its last byte.
  std::int64_t seconds = -1;
  std::size_t q = p + kGameTimeBytes - 1;
  if (s.size() - p < kGameTimeBytes || !game_time_seconds(s.data() + p, seconds)) {
    seconds = -1;
    q = find_byte(s, p + 1, ']');
    if (q == npos || q == p + 1) return std::nullopt;
  }
  const std::size_t r = skip_spaces(s, q + 1);
  if (match_word(s, r, kClose) == npos) return std::nullopt;
  const std::size_t t = skip_spaces(s, r + kClose.size());
  if (s.size() - t < kSecond.size() || !starts_with_word(s.data() + t, kSecond)) return std::nullopt;
  const std::size_t value = t + kSecond.size();
  std::size_t quote = value;
  while (quote < s.size() && s[quote] != '"') {
    if (s[quote] == '>' || s[quote] == '=') return std::nullopt;
    ++quote;
  }
  if (quote == value || quote + 1 >= s.size() || s[quote + 1] != '>') return std::nullopt;
  const std::size_t message = quote + 2;
  // The lazy (.*?)</font>: the first close, with no line feed before it. One
  // pass tells on the way whether the message holds markup or references.
  // A message past a few hundred bytes is left to memchr, which is faster
  // over long runs (a megabyte with no close at all costs one pass).
  bool plain = true;
  bool tags = false;  // a "<" before the close; unknown past near_end
  bool escapes = false;
  std::size_t close = message;
  const std::size_t near_end = std::min(s.size(), message + 256);
  while (true) {
    close = find_markup_byte(s.substr(0, near_end), close, escapes);
    if (close == npos) {
      plain = false;
      tags = true;
      close = find_word(s, near_end, kClose, 0);
      if (close == npos || std::memchr(s.data() + message, '\n', close - message)) return std::nullopt;
      break;
    }
    if (s[close] == '\n') return std::nullopt;
    if (s[close] == '<') {
      if (match_word(s, close, kClose) != npos) break;
      tags = true;
    }
    plain = false;
    ++close;
  }
  const auto part = [&s](std::size_t from, std::size_t to) {
    return std::string_view(s.data() + from, to - from);
  };
  return LineMatch{.bracket_time = part(p, q + 1),
                   .color = part(value, quote),
                   .markup = part(message, close),
                   .plain = plain,
                   .tag_free = !tags,
                   .escape_free = plain && !escapes,
                   .game_seconds = seconds};
}

}  // namespace

std::optional<LineMatch> scan_entry_line(std::string_view line) {
  if (auto usual = usual_shape(line)) return usual;
  return scan_entry_line_general(line);
}

std::optional<LineMatch> scan_entry_line_general(std::string_view line) { return Scanner(line).run(); }

}  // namespace zolva
