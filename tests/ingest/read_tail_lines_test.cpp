/*
 * Checks read_tail_lines against a simple splitter that goes through the whole text from the
 * front. Texts mixing the three line breaks are written to a temporary file, and the last lines
 * must match the splitter's for each pairing of line limit and chunk size. A second test covers
 * inputs that give no lines, decoding, and a chunk size of zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ingest/log_tail_reader.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

using Lines = std::vector<std::string>;

// Every line of the text (LF, CR LF and lone CR break lines), as a plain reference.
Lines all_lines(const std::string& text) {
  Lines out;
  std::string cur;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      out.push_back(cur);
      cur.clear();
      // CR LF is one break; without this skip its LF would add an empty line.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += text[i];
    }
  }
  // A final break opens no further line: "a\nb\nc\n" gives three lines, not four.
  if (!cur.empty()) out.push_back(cur);
  return out;
}

TEST(ReadTailLines, LastLinesAtEveryChunkSize) {
  test::TempDir dir;
  const std::string texts[] = {
      "one\ntwo\r\nthree\rfour\n\nsix\r\n\r\neight",
      "a\nb\nc\n",
      "\n\n\n",
      "no break at all",
      "long line " + std::string(50, 'x') + "\r\nshort\n" + std::string(30, 'y') + "\r\r\n",
  };
  for (const std::string& text : texts) {
    const auto path = dir.write("log.html", text);
    const Lines every = all_lines(text);
    for (long long max_lines : {1, 2, 3, 5, 100}) {
      // Clamped because end() - keep must not pass begin(): three lines with a limit of 100 keep
      // 3.
      const std::size_t keep = std::min<std::size_t>(every.size(), max_lines);
      const Lines expected(every.end() - keep, every.end());
      for (std::size_t chunk : {1, 2, 3, 5, 8, 64, 262144}) {
        EXPECT_EQ(read_tail_lines(path, max_lines, chunk), expected)
            << "text #" << (&text - texts) << " max " << max_lines << " chunk " << chunk;
      }
    }
  }
}

TEST(ReadTailLines, EdgeCases) {
  test::TempDir dir;
  const auto empty = dir.write("empty.html", "");
  // The bytes 82 A0 are あ in Shift_JIS.
  const auto small = dir.write("small.html", "a\n\x82\xA0\n");
  EXPECT_TRUE(read_tail_lines(empty, 10).empty());
  EXPECT_TRUE(read_tail_lines(small, 0).empty());
  EXPECT_TRUE(read_tail_lines(small, -1).empty());
  EXPECT_TRUE(read_tail_lines(dir.path() / "missing.html", 10).empty());
  EXPECT_TRUE(read_tail_lines(dir.path(), 10).empty());
  EXPECT_EQ(read_tail_lines(small, 10), (Lines{"a", "あ"}));  // decoded line by line
  EXPECT_EQ(read_tail_lines(small, 10, 0), (Lines{"a", "あ"}));
}

}  // namespace
}  // namespace zolva
