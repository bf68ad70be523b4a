/*
 * Checks two things the pattern file depends on: how it comes into being on disk, and how text is
 * folded before it is compared. The file tests run in a temporary program folder, create or plant
 * the file there, and compare raw bytes, so a changed line end counts as a difference. The text
 * tests pin the folded form with fixed examples, then use that normalizer as the reference for the
 * faster route taken by chat lines.
 */
#include "contest/abandon_patterns_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "contest/contest_fixture.h"
#include "core/json_file.h"
#include "core/unicode.h"

namespace zolva {
namespace {

// The template as a user opens it, with LF line ends here for readability.
constexpr const char* kTemplate = R"({
  "description": "Edit map_logs and patterns with real Zolva logs. Pattern is confirmed when first 3 maps match uniquely.",
  "map_logs": {
    "MAP01": [
      "<MAP01 log keyword>"
    ],
    "MAP02": [
      "<MAP02 log keyword>"
    ],
    "MAP03": [
      "<MAP03 log keyword>"
    ]
  },
  "patterns": [
    {
      "name": "Pattern01",
      "maps": [
        "MAP01",
        "MAP02",
        "MAP03"
      ]
    },
    {
      "name": "Pattern02",
      "maps": [
        "MAP01",
        "MAP03",
        "MAP02"
      ]
    },
    {
      "name": "Pattern03",
      "maps": [
        "MAP02",
        "MAP01",
        "MAP03"
      ]
    },
    {
      "name": "Pattern04",
      "maps": [
        "MAP02",
        "MAP03",
        "MAP01"
      ]
    },
    {
      "name": "Pattern05",
      "maps": [
        "MAP03",
        "MAP01",
        "MAP02"
      ]
    },
    {
      "name": "Pattern06",
      "maps": [
        "MAP03",
        "MAP02",
        "MAP01"
      ]
    },
    {
      "name": "Pattern07",
      "maps": [
        "MAP01",
        "MAP02",
        "MAP03"
      ]
    },
    {
      "name": "Pattern08",
      "maps": [
        "MAP01",
        "MAP03",
        "MAP02"
      ]
    },
    {
      "name": "Pattern09",
      "maps": [
        "MAP02",
        "MAP01",
        "MAP03"
      ]
    },
    {
      "name": "Pattern10",
      "maps": [
        "MAP02",
        "MAP03",
        "MAP01"
      ]
    }
  ]
})";

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb". The input must have bare LFs: an existing
// CRLF would come out as CR CR LF.
std::string with_crlf(std::string_view lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class PatternsFileTest : public test::ContestTest {};

TEST_F(PatternsFileTest, MissingFileGetsTheTemplateByteForByte) {
  const auto path = dir.path() / ABANDON_PATTERNS_FILE;
  EXPECT_EQ(get_abandon_patterns_path(), path);
  EXPECT_TRUE(ensure_abandon_patterns_file());
  EXPECT_EQ(read_file_bytes(path).value(), with_crlf(kTemplate));
}

TEST_F(PatternsFileTest, ExistingFileIsNeverOverwritten) {
  // Neither broken JSON nor zero bytes counts as missing, and both still report success.
  for (const char* content : {"not json at all", ""}) {
    const auto path = dir.write(ABANDON_PATTERNS_FILE, content);
    EXPECT_TRUE(ensure_abandon_patterns_file());
    EXPECT_EQ(read_file_bytes(path).value(), content);
  }
}

TEST(MatchingForm, NormalisesWidthAndDropsEverySpaceButKeepsCase) {
  // Half-width ｶ and its separate mark ﾞ must join into the single ガ, and spaces go from the
  // middle as well as the ends.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"ＭＡＰ　０１", "MAP01"},
      {"\tA\u00A0b\u2000c\u3000\u205Fd\r\n", "Abcd"},
      {"ｶﾞｲｱ の 砦", "ガイアの砦"},
      {"Map01", "Map01"},
      {"\u200Bx", "\u200Bx"},  // zero-width space is no white space
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(normalize_match_text(c.in), c.out) << c.in;
}

// The chat lines' shortcut past the normalizer gives its form for every
// character, alone and beside the ones that compose (a voiced mark, an
// accent) or decompose (a full-width letter, an ideographic space).
TEST(MatchingForm, ChatLinesTakeTheFormTheNormalizerGives) {
  // Shared by all calls, so text left from an earlier line would show up as a mismatch in a later
  // one.
  std::string buffer;
  // A failed ASSERT leaves only this lambda; the loops go on to the next text.
  const auto same = [&](const std::string& text) {
    const std::string want = normalize_match_text(text);
    ASSERT_EQ(std::string(match_text_of(text, buffer)), want) << text;
  };
  for (char32_t cp = 1; cp <= 0xFFFF; ++cp) {
    // Surrogates are not characters; U+D800 is tried below as the raw bytes ED A0 80.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string c;
    append_utf8(c, cp);
    same(c);
    // With U+3099 as the character, か before it becomes が; with か as the character, the closing
    // mark joins the second copy.
    same("か" + c + "a " + c + "\u3099");
    same("e" + c + "\u0301 ｶﾞ\u3000");
  }
  // Ill-formed bytes, cut sequences and four-byte characters.
  for (const char* raw : {"\xE3\x81", "\xE4\xB8\x80\xFF",
                          "a\xC0\xAF"
                          "b",
                          "\xF0\x9F\x98\x80 x", "\xED\xA0\x80"})
    same(raw);
}

}  // namespace
}  // namespace zolva
