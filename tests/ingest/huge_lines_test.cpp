// Lines of any length cost bounded memory: the splitter holds at most a
// limit of one line, marks a cut line and skips the rest of it; the follower,
// the tail reader and the newest-file choice hold up against damaged folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ingest/line_splitter.h"
#include "ingest/log_tail_reader.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

std::string chat(const std::string& message) {
  return "<font color=\"white\">[ 21時 05分 09秒 ]</font><font color=\"#ff64ff\">" + message + "</font><br>";
}

struct Piece {
  std::string bytes;
  bool cut;
  bool operator==(const Piece&) const = default;
};

void PrintTo(const Piece& p, std::ostream* os) { *os << (p.cut ? "cut:" : "") << p.bytes; }

// Feeds the input in chunks of the given size through a splitter with a
// small limit, then ends it.
std::vector<Piece> split(const std::string& input, std::size_t chunk, std::size_t limit) {
  std::vector<Piece> out;
  LineSplitter splitter({}, false, limit);
  const auto on_line = [&](std::string_view line, bool cut) { out.push_back({std::string(line), cut}); };
  for (std::size_t at = 0; at < input.size(); at += chunk)
    splitter.feed(std::string_view(input).substr(at, chunk), on_line);
  splitter.finish(on_line);
  return out;
}

TEST(LineSplitter, HoldsAtMostTheLimitOfALineAtEveryChunkSize) {
  const struct {
    const char* name;
    std::string input;
    std::vector<Piece> expected;
  } cases[] = {
      {"short lines pass whole", "ab\r\ncd\nef", {{"ab", false}, {"cd", false}, {"ef", false}}},
      {"a line at the limit is whole", "abcdefgh\nx\n", {{"abcdefgh", false}, {"x", false}}},
      {"a longer line is cut and its rest skipped", "abcdefghij\nx\n", {{"abcdefgh", true}, {"x", false}}},
      {"a run without a line feed is cut once", std::string(50, '\0'), {{std::string(8, '\0'), true}}},
      {"a cut line ends on a character boundary",
       "abcdef\xE3\x81\x82xyz\nx\n",
       {{"abcdef", true}, {"x", false}}},
      {"empty lines count", "\n\n", {{"", false}, {"", false}}},
  };
  for (const auto& c : cases) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{100}}) {
      EXPECT_EQ(split(c.input, chunk, 8), c.expected) << c.name << ", chunk " << chunk;
    }
  }
}

TEST(LineSplitter, ACutChatLineStillShowsWithAMark) {
  const std::string whole = chat("long text");
  const std::string cut = whole.substr(0, whole.find("</font><br>"));
  const auto entry = parse_log_line(cut, true);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->message, "long text" + std::string(kCutLineMark));
  // A line whose message closed before the cut is shown as it is.
  EXPECT_EQ(parse_log_line(whole, true)->message, "long text");
  EXPECT_FALSE(parse_log_line(std::string(100, '\0'), true));
}

class HugeLineFolder : public ::testing::Test {
 protected:
  void append(const std::string& bytes) {
    std::ofstream out(dir.path() / "ZolvaChatLog_2024_03_07.html", std::ios::binary | std::ios::app);
    out << bytes;
  }
  test::TempDir dir;
};

TEST_F(HugeLineFolder, FollowerCutsAHugeLineAcrossPollsAndReadsOn) {
  append(chat("before") + "\n");
  LogTailReader reader(dir.path());
  EXPECT_EQ(reader.poll().entries.size(), 1u);
  // A line far past the limit, written over several polls, then ended.
  const std::string head = chat("").substr(0, chat("").rfind("</font>"));
  append(head + std::string(kMaxLineBytes / 2, 'a'));
  EXPECT_TRUE(reader.poll().entries.empty());
  append(std::string(kMaxLineBytes, 'a'));
  const PollResult cut = reader.poll();
  ASSERT_EQ(cut.entries.size(), 1u);
  EXPECT_TRUE(cut.entries[0].message.ends_with(kCutLineMark));
  EXPECT_LE(cut.entries[0].message.size(), kMaxLineBytes + kCutLineMark.size());
  EXPECT_LE(reader.pending_bytes.size(), kMaxLineBytes);
  append(std::string(kMaxLineBytes, 'a'));
  EXPECT_TRUE(reader.poll().entries.empty());
  EXPECT_TRUE(reader.pending_bytes.empty());
  append("</font>\n" + chat("after") + "\n");
  const PollResult after = reader.poll();
  ASSERT_EQ(after.entries.size(), 1u);
  EXPECT_EQ(after.entries[0].message, "after");
}

TEST_F(HugeLineFolder, TailReadKeepsAHugeLinesStartWithAMark) {
  append(chat("first") + "\n" + std::string(kMaxLineBytes + 10, 'z') + "\n" + chat("last") + "\n");
  const auto lines = read_tail_lines(dir.path() / "ZolvaChatLog_2024_03_07.html", 10);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], std::string(kMaxLineBytes, 'z') + std::string(kCutLineMark));
  EXPECT_EQ(lines[2], chat("last"));
}

TEST_F(HugeLineFolder, TailReadOfANulRunStopsAtItsBudget) {
  append(chat("first") + "\n");
  {
    std::ofstream out(dir.path() / "ZolvaChatLog_2024_03_07.html", std::ios::binary | std::ios::app);
    const std::string block(1 << 20, '\0');
    for (std::uint64_t n = 0; n < kTailReadBudget / block.size() + 2; ++n) out << block;
  }
  // No line of it is known to start where the read stopped: nothing to show.
  EXPECT_TRUE(read_tail_lines(dir.path() / "ZolvaChatLog_2024_03_07.html", 10).empty());
}

TEST_F(HugeLineFolder, AFolderNamedLikeANewerLogIsNotFollowed) {
  append(chat("real") + "\n");
  fs::create_directory(dir.path() / "ZolvaChatLog_2099_01_01.html");
  std::error_code ec;
  fs::create_symlink(dir.path() / "ZolvaChatLog_2099_01_01.html", dir.path() / "ZolvaChatLog_2099_02_01.html",
                     ec);
  LogTailReader reader(dir.path());
  ASSERT_TRUE(reader.file_path);
  EXPECT_EQ(reader.file_path->filename(), "ZolvaChatLog_2024_03_07.html");
  // A link to a file counts as the file.
  fs::create_symlink(dir.path() / "ZolvaChatLog_2024_03_07.html", dir.path() / "ZolvaChatLog_2024_03_09.html",
                     ec);
  if (!ec) {
    EXPECT_EQ(reader.latest_file()->filename(), "ZolvaChatLog_2024_03_09.html");
  }
}

}  // namespace
}  // namespace zolva
