// The line scanner against a plain backtracking matcher of the same patterns,
// on many small generated lines built from the pieces that matter.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/html_entities.h"
#include "core/unicode.h"
#include "ingest/entry.h"
#include "support/entry_printer.h"

namespace zolva {
namespace {

// One step of a pattern, which is a flat list of these run in order, with no alternation or
// nesting. Literals use lit, the two repeats use cls and min, and the open and close marks use
// group; the remaining fields keep empty or zero values.
struct Item {
  enum Kind { kLit, kGreedy, kLazy, kOpen, kClose } kind;
  std::u32string lit;
  std::function<bool(char32_t)> cls;
  int min = 0;
  int group = 0;
};

Item lit(std::u32string s) { return {Item::kLit, std::move(s), {}, 0, 0}; }
Item star(std::function<bool(char32_t)> c) { return {Item::kGreedy, {}, std::move(c), 0, 0}; }
// A minimum of one is what makes "[]" and color="" fail to match, where star would accept them.
Item plus(std::function<bool(char32_t)> c) { return {Item::kGreedy, {}, std::move(c), 1, 0}; }
Item lazy(std::function<bool(char32_t)> c) { return {Item::kLazy, {}, std::move(c), 0, 0}; }
Item open(int g) { return {Item::kOpen, {}, {}, 0, g}; }
Item close(int g) { return {Item::kClose, {}, {}, 0, g}; }

// Case-insensitive as Python's re: ASCII letters both ways, and U+0130/U+0131 for i.
bool same_letter(char32_t text, char32_t pattern, bool ignore_case) {
  if (text == pattern) return true;
  if (!ignore_case) return false;
  // Only the text side is folded, so a pattern matched without case has to be written in lower
  // case: text 'F' (70) equals 'f' (102) minus 32, but a pattern 'F' would match nothing except
  // 'F'.
  if (pattern >= 'a' && pattern <= 'z' && text == pattern - 32) return true;
  return pattern == 'i' && (text == 0x130 || text == 0x131);
}

// Matches by plain recursion: each item tries its choices in order of preference and asks match()
// whether the remaining items fit from there. This can take many steps on long text, which is
// acceptable for the short generated lines, and it makes the order of preference easy to check by
// eye.
class Backtracker {
 public:
  Backtracker(std::vector<Item> items, bool ignore_case)
      : items_(std::move(items)), ignore_case_(ignore_case) {}

  // Leftmost match at or after `from`: group spans in code points, [0] the whole match.
  std::optional<std::vector<std::pair<int, int>>> search(const std::u32string& text, int from = 0) {
    text_ = &text;
    // The end of the text is a valid start too, so a pattern that can match nothing would still be
    // tried there. A start past the end runs no round and gives no match.
    for (int start = from; start <= static_cast<int>(text.size()); ++start) {
      // Four slots hold the whole match and groups 1 to 3, so a pattern may not use a higher group
      // number. Resetting them for each start keeps an earlier attempt from leaking into the
      // result.
      groups_.assign(4, {-1, -1});
      if (match(0, start)) {
        groups_[0] = {start, end_};
        return groups_;
      }
    }
    return std::nullopt;
  }

 private:
  // True if the items from idx onward fit the text at pos. On success groups_ and end_ describe
  // the match; on failure the groups are back as they were on entry, which lets the caller try its
  // next choice.
  bool match(std::size_t idx, int pos) {
    if (idx == items_.size()) {
      end_ = pos;
      return true;
    }
    const Item& it = items_[idx];
    const std::u32string& t = *text_;
    switch (it.kind) {
      case Item::kLit:
        for (char32_t c : it.lit) {
          if (pos >= static_cast<int>(t.size()) || !same_letter(t[pos], c, ignore_case_)) return false;
          ++pos;
        }
        return match(idx + 1, pos);
      case Item::kGreedy:
      case Item::kLazy: {
        // The longest run the class accepts is measured once, so any shorter length is valid
        // without testing it again. Greedy then tries from the longest down and lazy from the
        // shortest up. If the run is shorter than min, neither loop has a round and the item
        // fails.
        int most = 0;
        while (pos + most < static_cast<int>(t.size()) && it.cls(t[pos + most])) ++most;
        if (it.kind == Item::kGreedy) {
          for (int k = most; k >= it.min; --k)
            if (match(idx + 1, pos + k)) return true;
        } else {
          for (int k = it.min; k <= most; ++k)
            if (match(idx + 1, pos + k)) return true;
        }
        return false;
      }
      case Item::kOpen:
      case Item::kClose: {
        // Saved so that a failed branch does not leave its position behind for the next choice,
        // which may set this group elsewhere or not at all.
        auto saved = groups_[it.group];
        (it.kind == Item::kOpen ? groups_[it.group].first : groups_[it.group].second) = pos;
        if (match(idx + 1, pos)) return true;
        groups_[it.group] = saved;
        return false;
      }
    }
    return false;
  }

  std::vector<Item> items_;
  bool ignore_case_;
  // Points at the caller's text and is set anew by each search, so the text has to outlive that
  // call. The spans are returned by value and stay good after the matcher is gone.
  const std::u32string* text_ = nullptr;
  std::vector<std::pair<int, int>> groups_;
  int end_ = 0;
};

auto not_char(char32_t c) {
  return [c](char32_t x) { return x != c; };
}
bool space(char32_t c) { return is_space(c); }
bool digit(char32_t c) { return digit_value(c) >= 0; }

// Group 1 is the time with its brackets, group 2 the color, group 3 the message. The greedy run
// before color=" makes the last usable color win: color="x" color="y" gives y, but color="x"
// color="" falls back to x because the value needs one character. The lazy message ends at the
// first closing tag and cannot cross a line feed.
Backtracker line_pattern() {
  return Backtracker({lit(U"<font"),
                      star(not_char('>')),
                      lit(U"color=\"white\""),
                      star(not_char('>')),
                      lit(U">"),
                      star(space),
                      open(1),
                      lit(U"["),
                      plus(not_char(']')),
                      lit(U"]"),
                      close(1),
                      star(space),
                      lit(U"</font>"),
                      star(space),
                      lit(U"<font"),
                      star(not_char('>')),
                      lit(U"color=\""),
                      open(2),
                      plus(not_char('"')),
                      close(2),
                      lit(U"\""),
                      star(not_char('>')),
                      lit(U">"),
                      open(3),
                      lazy(not_char('\n')),
                      close(3),
                      lit(U"</font>")},
                     true);
}

// All three numbers with their units have to be present, so "1時2分" gives no match. Spaces may
// stand around every part.
Backtracker time_pattern() {
  return Backtracker(
      {lit(U"["),   star(space), open(1),     plus(digit), close(1),    star(space), lit(U"時"),
       star(space), open(2),     plus(digit), close(2),    star(space), lit(U"分"),  star(space),
       open(3),     plus(digit), close(3),    star(space), lit(U"秒"),  star(space), lit(U"]")},
      false);
}

// Code points of a UTF-8 text and the byte offset of each (plus the end).
struct Decoded {
  std::u32string cps;
  // Has one entry more than cps, so a span that ends at the end of the text can be sliced too:
  // "a時" gives 0, 1, 4.
  std::vector<std::size_t> offsets;
};

Decoded decode(std::string_view s) {
  Decoded d;
  std::size_t i = 0;
  while (i < s.size()) {
    // The offset has to be stored before next_code_point moves i past the character.
    d.offsets.push_back(i);
    d.cps.push_back(next_code_point(s, i));
  }
  d.offsets.push_back(s.size());
  return d;
}

// Turns a span of code points back into the original bytes. The group must have taken part in the
// match, as an unset -1 would index outside offsets.
std::string slice(std::string_view s, const Decoded& d, std::pair<int, int> g) {
  return std::string(s.substr(d.offsets[g.first], d.offsets[g.second] - d.offsets[g.first]));
}

// Copies what lies between tags. A tag needs a character inside, so "<>" stays, while "<<>>" loses
// its first three characters and leaves ">". Every match covers at least three code points, so pos
// moves on and the loop ends.
std::string reference_strip_tags(std::string_view s) {
  Backtracker tag({lit(U"<"), plus(not_char('>')), lit(U">")}, false);
  const Decoded d = decode(s);
  std::string out;
  int pos = 0;
  while (auto m = tag.search(d.cps, pos)) {
    out += slice(s, d, {pos, (*m)[0].first});
    pos = (*m)[0].second;
  }
  out += slice(s, d, {pos, static_cast<int>(d.cps.size())});
  return out;
}

// The parts are not checked against a clock: 99分 counts as 99 minutes. "1時 2分 3秒" gives 3600 + 120
// + 3 = 3723.
std::optional<std::int64_t> reference_seconds(std::string_view s) {
  const Decoded d = decode(s);
  const auto m = time_pattern().search(d.cps);
  if (!m) return std::nullopt;
  std::int64_t parts[3] = {0, 0, 0};
  for (int g = 1; g <= 3; ++g)
    for (int k = (*m)[g].first; k < (*m)[g].second; ++k)
      parts[g - 1] = parts[g - 1] * 10 + digit_value(d.cps[k]);
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

std::optional<Entry> reference_parse(std::string_view line) {
  const Decoded d = decode(line);
  const auto m = line_pattern().search(d.cps);
  if (!m) return std::nullopt;
  Entry e;
  e.bracket_time = slice(line, d, (*m)[1]);
  e.color = to_lower(slice(line, d, (*m)[2]));
  // Tags go before entities are decoded, so "&lt;b&gt;" ends up as a visible "<b>" instead of
  // being stripped. Trimming comes last and so also removes space that was next to a tag.
  e.message = std::string(trim(decode_html_entities(reference_strip_tags(slice(line, d, (*m)[3])))));
  e.sec_of_day = reference_seconds(e.bracket_time);
  return e;
}

// Lines shaped like chat lines, each piece drawn from variants, then mutated.
std::string random_line(std::mt19937& rng) {
  auto pick = [&](std::initializer_list<const char*> options) {
    std::uniform_int_distribution<std::size_t> d(0, options.size() - 1);
    return std::string(*(options.begin() + d(rng)));
  };
  // The elements of a braced list are evaluated left to right, so the picks draw from the
  // generator in a fixed order.
  std::vector<std::string> parts = {
      pick({"<font", "<FONT", "<fOnT", "<font<font"}),
      pick({" color=\"white\"", " x color=\"WHITE\" y", "color=\"wh\xC4\xB0te\"", " color=\"wh\xC4\xB1te\"",
            " color=\"whit\"", "", " color='white'"}),
      pick({">", ">>", ""}),
      pick({"", " ", "\xE3\x80\x80", "\n", "\t"}),
      "[",
      pick({" 1時 2分 3秒 ", "01時02分03秒", "２１時０５分０９秒", "21:05:09", "", ">", "[", "\n", "1時2分"}),
      pick({"]", "]]", ""}),
      pick({"", " ", "\r"}),
      pick({"</font>", "</FONT>", "</font", "</f0nt>"}),
      pick({"", " ", "\xE2\x80\xA8"}),
      pick({"<font", "<FONT", ""}),
      pick({" color=\"#FF64FF\"", " color=\"\"", " color=\"a>b\"", " color=\"x\" color=\"y\"",
            " color=\"x\" color=\"\"", " color='#fff'", " color=\"q", " color=\"a\" b=\"c>\" color=\"z\"",
            " COLOR=\"#AbC\"", " color=\"\" color=\"q", " color=\"x\" color=\"q",
            " color=\"x\" color=\"\" color=\"q", " color=\"a\" color=\"b>c\""}),
      pick({">", "", ">>", "\">"}),
      pick({"msg", "&amp; &lt;b&gt;", "<b>bold</b>", " \xE3\x80\x80hi\xE3\x80\x80 ", "", "&notin &ampx", "<",
            "a\nb", "</font", "x</font>y", "\"", "<<>>"}),
      pick({"</font>", "</FONT>", "", "</font ", "\n</font>"}),
      pick({"<br>", "", "</font>", "<font color=\"white\">[1]</font><font color=\"#1\">z</font>"}),
  };
  const char* extras[] = {"<font", "color=\"white\"", ">", "[", "]", "</font>", "\"", " ",
                          "\n",    "color=\"",        "<"};
  std::uniform_int_distribution<int> mutations(0, 3);
  std::uniform_int_distribution<std::size_t> extra(0, std::size(extras) - 1);
  // One line in four is mutated, with one to four changes; the others keep the drawn shape.
  for (int n = mutations(rng) == 0 ? mutations(rng) + 1 : 0; n > 0; --n) {
    // Built anew each round because the number of parts changes. Sixteen parts less at most four
    // erasures never leaves the list empty, so the upper bound cannot wrap.
    std::uniform_int_distribution<std::size_t> at(0, parts.size() - 1);
    const std::size_t i = at(rng);
    switch (mutations(rng)) {
      case 0:
        parts.erase(parts.begin() + i);
        break;
      case 1:
        parts.insert(parts.begin() + i, extras[extra(rng)]);
        break;
      case 2:
        parts.insert(parts.begin() + i, parts.begin() + (i >= 3 ? i - 3 : 0), parts.begin() + i);
        break;
      default:
        parts[i] = extras[extra(rng)];
        break;
    }
  }
  std::string line;
  for (const auto& p : parts) line += p;
  return line;
}

TEST(LineReference, ScannerAgreesWithBacktrackingOnGeneratedLines) {
  // The fixed seed makes a failure repeat on the same standard library; the distributions may draw
  // differently on another.
  std::mt19937 rng(20240601);
  int matched = 0;
  for (int n = 0; n < 20000; ++n) {
    const std::string line = random_line(rng);
    const auto expected = reference_parse(line);
    // Compares whole results, so a line that both reject counts as agreement. The first difference
    // ends the test and prints its line.
    ASSERT_EQ(parse_entry_line(line), expected) << line;
    matched += expected.has_value();
  }
  // The generator must keep producing both outcomes to prove anything.
  EXPECT_GT(matched, 2000);
  EXPECT_LT(matched, 18000);
}

}  // namespace
}  // namespace zolva
