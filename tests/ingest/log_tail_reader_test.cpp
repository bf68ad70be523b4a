/*
 * Runs LogTailReader against real files in a temporary folder: a test writes, extends or removes
 * logs, polls, and checks the entries, the file name and the switched flag. The reader keeps its
 * file, offset and unfinished bytes between polls, so the order of writes and polls is the heart
 * of each test. Some tests also read that state directly to see that nothing is left over or
 * counted twice. The streamed polls are held against collecting ones, step by step on the same
 * folder.
 */
#include "ingest/log_tail_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/entry_printer.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

const char* kDay1 = "ZolvaChatLog_2024_03_07.html";
// Sorts after kDay1, so it becomes the newest log as soon as it exists.
const char* kDay2 = "ZolvaChatLog_2024_03_08.html";

// Carries no line feed; a test adds one when the line should count as finished.
std::string chat(const std::string& message) {
  return "<font color=\"white\">[ 21時 05分 09秒 ]</font> <font color=\"#ff64ff\">" + message + "</font><br>";
}

std::vector<std::string> messages(const PollResult& r) {
  std::vector<std::string> out;
  for (const auto& e : r.entries) out.push_back(e.message);
  return out;
}

using Lines = std::vector<std::string>;

class LogTailReaderTest : public ::testing::Test {
 protected:
  // The stream closes on return, so the bytes are in the file before the next poll. Appending an
  // empty string still creates the file.
  void append(const char* name, const std::string& bytes) {
    std::ofstream out(dir.path() / name, std::ios::binary | std::ios::app);
    out << bytes;
  }
  test::TempDir dir;
};

TEST_F(LogTailReaderTest, NoFileUntilOneTurnsUp) {
  LogTailReader reader(dir.path());
  PollResult r = reader.poll();
  EXPECT_FALSE(r.switched);
  EXPECT_EQ(r.file_name, "(no log file)");
  EXPECT_TRUE(r.entries.empty());

  append(kDay1, "<html><body>\n" + chat("a") + "\n" + chat("b") + "\n");
  r = reader.poll();
  // Going from no file to a first one counts as a switch. The html header before the chat lines
  // yields no entry.
  EXPECT_TRUE(r.switched);
  EXPECT_EQ(r.file_name, kDay1);
  EXPECT_EQ(messages(r), (Lines{"a", "b"}));
  EXPECT_TRUE(reader.poll().entries.empty());
}

TEST_F(LogTailReaderTest, StartsAtTheStartOfTheNewestFile) {
  append(kDay1, chat("old") + "\n");
  append(kDay2, chat("new1") + "\n" + chat("new2") + "\n");
  LogTailReader reader(dir.path());
  const PollResult r = reader.poll();
  // The file was already there when the reader was built, so its first poll reports no switch.
  EXPECT_FALSE(r.switched);
  EXPECT_EQ(r.file_name, kDay2);
  EXPECT_EQ(messages(r), (Lines{"new1", "new2"}));
}

TEST_F(LogTailReaderTest, UnfinishedLinesWaitForTheirEnd) {
  append(kDay1, "");
  LogTailReader reader(dir.path());
  // A whole line in code page 932 (the time too), decoded once it is complete.
  const std::string line2 =
      "<font color=\"white\">[21\x8E\x9E]</font><font color=\"#ff64ff\">second \x82\xA0</font><br>";
  // The cuts fall at byte 40, inside the second font tag, and at byte 60, after "secon", so the
  // line has to be joined from three polls before it can be parsed.
  append(kDay1, chat("first") + "\r\n" + line2.substr(0, 40));
  EXPECT_EQ(messages(reader.poll()), (Lines{"first"}));
  append(kDay1, line2.substr(40, 20));
  EXPECT_TRUE(reader.poll().entries.empty());
  // Both carriage returns belong to the line end and leave no extra entry. "third" is a complete
  // chat line but waits, since its line feed has not come.
  append(kDay1, line2.substr(60) + "\r\r\n" + chat("third"));
  EXPECT_EQ(messages(reader.poll()), (Lines{"second あ"}));
  append(kDay1, "\n");
  EXPECT_EQ(messages(reader.poll()), (Lines{"third"}));
}

TEST_F(LogTailReaderTest, LongBacklogAcrossReadSteps) {
  // Several megabytes read in one poll: lines straddle the reader's internal
  // read steps, and the byte-order mark of the first line is dropped.
  std::string text = "\xEF\xBB\xBF";
  Lines expected;
  for (int i = 0; text.size() < 3'000'000; ++i) {
    // The changing length moves the line ends about, so the read steps cut lines at many different
    // places.
    expected.push_back(std::to_string(i) + std::string(i % 97, 'x'));
    text += chat(expected.back()) + (i % 3 ? "\n" : "\r\n");
  }
  append(kDay1, text);
  LogTailReader reader(dir.path());
  EXPECT_TRUE(messages(reader.poll()) == expected);
  // The offset counts raw bytes, with the byte-order mark and carriage returns included.
  EXPECT_EQ(reader.file_pos, text.size());
  EXPECT_TRUE(reader.pending_bytes.empty());
}

TEST_F(LogTailReaderTest, NextDayDropsTheRestOfTheOldFile) {
  append(kDay1, chat("a") + "\n");
  LogTailReader reader(dir.path());
  EXPECT_EQ(messages(reader.poll()), (Lines{"a"}));
  // By the next poll a newer file exists, so even the finished "late" line is not read.
  append(kDay1, chat("late") + "\n" + chat("unfinished"));
  append(kDay2, chat("b") + "\n" + chat("c") + "\n");
  const PollResult r = reader.poll();
  EXPECT_TRUE(r.switched);
  EXPECT_EQ(r.file_name, kDay2);
  EXPECT_EQ(messages(r), (Lines{"b", "c"}));
  // If the unfinished bytes were kept, they would be glued to the front of the new file's first
  // line.
  EXPECT_TRUE(reader.pending_bytes.empty());
}

TEST_F(LogTailReaderTest, NewestNameWins) {
  // A suffix beats the plain name because '_' sorts after '.', but the date counts first, so 07_b
  // beats 06_z. By raw bytes 'B' (66) would sort before 'a' (97); lower-cased, b wins. The last
  // case holds names that are no candidates: another extension, another prefix, no date.
  const struct {
    std::vector<const char*> names;
    const char* newest;
  } cases[] = {
      {{"ZolvaChatLog_2024_03_07.html", "ZolvaChatLog_2024_03_07_2.html"}, "ZolvaChatLog_2024_03_07_2.html"},
      {{"ZolvaChatLog_2024_03_07.html", "ZolvaChatLog_2024_03_07_b.html", "ZolvaChatLog_2024_03_06_z.html"},
       "ZolvaChatLog_2024_03_07_b.html"},
      // Names compare lower-cased, as the game's platform compares them.
      {{"ZolvaChatLog_2024_03_07_a.html", "ZolvaChatLog_2024_03_07_B.html"},
       "ZolvaChatLog_2024_03_07_B.html"},
      {{"ZolvaChatLog_2024_03_07.html", "zolvachatlog_2024_03_08.HTML"}, "zolvachatlog_2024_03_08.HTML"},
      {{"ZolvaChatLog_2024_03_07.html", "ZolvaChatLog_2024_03_09.htm", "Other_2024_03_09.html",
        "ZolvaChatLog.html"},
       "ZolvaChatLog_2024_03_07.html"},
  };
  for (const auto& c : cases) {
    // A folder for each case, or the names of earlier cases would compete in later ones.
    test::TempDir d;
    for (const char* name : c.names) d.write(name, "");
    LogTailReader reader(d.path());
    EXPECT_EQ(reader.poll().file_name, c.newest);
  }
}

TEST_F(LogTailReaderTest, VanishedFileIsKeptUntilAnotherTurnsUp) {
  append(kDay1, chat("a") + "\n");
  LogTailReader reader(dir.path());
  reader.poll();
  fs::remove(dir.path() / kDay1);
  PollResult r = reader.poll();
  EXPECT_FALSE(r.switched);
  // With no other log to go to, the reader keeps reporting the lost file's name.
  EXPECT_EQ(r.file_name, kDay1);
  EXPECT_TRUE(r.entries.empty());
  append(kDay2, chat("b") + "\n");
  r = reader.poll();
  EXPECT_TRUE(r.switched);
  EXPECT_EQ(messages(r), (Lines{"b"}));
}

TEST_F(LogTailReaderTest, VanishedFileFallsBackToAnOlderOne) {
  append(kDay1, chat("old") + "\n");
  append(kDay2, chat("new") + "\n");
  LogTailReader reader(dir.path());
  reader.poll();
  fs::remove(dir.path() / kDay2);
  const PollResult r = reader.poll();
  EXPECT_TRUE(r.switched);
  EXPECT_EQ(r.file_name, kDay1);
  // The older file was not read before, so the fallback starts at its beginning.
  EXPECT_EQ(messages(r), (Lines{"old"}));
}

TEST_F(LogTailReaderTest, ShortenedFileIsReadOnlyPastTheOldOffset) {
  const std::string first = chat("a") + "\n" + chat("b") + "\n";
  append(kDay1, first);
  LogTailReader reader(dir.path());
  reader.poll();
  // Same name, shorter content, then grown back to exactly the old size: nothing new.
  const std::string filler = chat("filler");
  dir.write(kDay1, filler + "\n");
  // The reader stays at its old offset. Starting over at zero would hand out "filler" here.
  EXPECT_TRUE(reader.poll().entries.empty());
  // Subtracting 2 allows for the line feed after the filler and the one added here. The old
  // content is 168 bytes and the filler 88, so 78 letters give 88 + 1 + 78 + 1 = 168.
  append(kDay1, std::string(first.size() - filler.size() - 2, 'x') + "\n");
  EXPECT_TRUE(reader.poll().entries.empty());
  EXPECT_EQ(reader.file_pos, first.size());
  append(kDay1, chat("c") + "\n");
  EXPECT_EQ(messages(reader.poll()), (Lines{"c"}));
}

TEST_F(LogTailReaderTest, UnreadableEntryIsRetriedLater) {
  // A folder whose name looks like the newest log is no log: nothing is
  // followed until a file of that name turns up.
  fs::create_directory(dir.path() / kDay2);
  LogTailReader reader(dir.path());
  PollResult r = reader.poll();
  EXPECT_EQ(r.file_name, kNoLogFile);
  EXPECT_TRUE(r.entries.empty());
  EXPECT_EQ(reader.file_pos, 0u);
  fs::remove(dir.path() / kDay2);
  append(kDay2, chat("x") + "\n");
  r = reader.poll();
  EXPECT_TRUE(r.switched);
  EXPECT_EQ(messages(r), (Lines{"x"}));
}

// What one streamed poll handed out, with the reader's state at each entry.
struct Streamed {
  int starts = 0;
  bool entry_before_start = false;
  PollResult head;
  std::vector<Entry> entries;
};

// Runs one streamed poll and checks that the returned result agrees with the one given to the
// start callback. Entries come through the second callback alone, so the head's own list has to be
// empty.
Streamed stream_poll(LogTailReader& reader) {
  Streamed s;
  const PollResult ret = reader.poll_each(
      [&](const PollResult& h) {
        ++s.starts;
        s.head = h;
      },
      [&](Entry&& e) {
        if (s.starts == 0) s.entry_before_start = true;
        s.entries.push_back(std::move(e));
      });
  EXPECT_EQ(ret.switched, s.head.switched);
  EXPECT_EQ(ret.file_name, s.head.file_name);
  EXPECT_TRUE(s.head.entries.empty());
  return s;
}

TEST_F(LogTailReaderTest, StreamedPollHandsOutWhatPollReturns) {
  // Two readers follow the same growing folder, one collecting, one streamed.
  std::string backlog;  // over a megabyte: several read steps, lines straddling them
  for (int i = 0; backlog.size() < 2'500'000; ++i)
    backlog += chat("b" + std::to_string(i) + std::string(i % 89, 'y')) + (i % 2 ? "\r\n" : "\n");
  const std::string cp932 =
      "<font color=\"white\">[21\x8E\x9E]</font><font color=\"#ff64ff\">s \x82\xA0</font><br>";
  // Each step appends to one file, then both readers poll. The steps cut a code page 932 line
  // twice, leave lines unfinished, add nothing, move to the next day, and write to the old file
  // after it was left.
  const struct {
    const char* file;
    std::string bytes;
  } steps[] = {
      {kDay1, ""},
      {kDay1, "<html><body>\n" + chat("a") + "\r\n" + cp932.substr(0, 30)},
      {kDay1, cp932.substr(30, 20)},
      {kDay1, cp932.substr(50) + "\r\r\n" + chat("c")},
      {kDay1, "\n" + backlog + chat("half")},
      {kDay1, ""},
      {kDay2, chat("d") + "\r\n" + chat("e")},  // the rest of "half" never comes
      {kDay1, "late\n"},
      {kDay2, "\n" + backlog},
  };
  // Both readers are built before any file exists, so the first step is a switch for both.
  LogTailReader collecting(dir.path());
  LogTailReader streamed(dir.path());
  int step = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE("step " + std::to_string(step++));
    append(s.file, s.bytes);
    const PollResult want = collecting.poll();
    const Streamed got = stream_poll(streamed);
    EXPECT_EQ(got.starts, 1);
    EXPECT_FALSE(got.entry_before_start);
    EXPECT_EQ(got.head.switched, want.switched);
    EXPECT_EQ(got.head.file_name, want.file_name);
    // Compared inside EXPECT_TRUE, so a failure prints the two counts and not megabytes of
    // entries.
    EXPECT_TRUE(got.entries == want.entries) << got.entries.size() << " vs " << want.entries.size();
    EXPECT_EQ(streamed.file_path, collecting.file_path);
    EXPECT_EQ(streamed.file_pos, collecting.file_pos);
    EXPECT_EQ(streamed.pending_bytes, collecting.pending_bytes);
  }
}

TEST_F(LogTailReaderTest, StreamedBacklogMovesAChunkAtATime) {
  std::string text;
  int count = 0;
  for (; text.size() < 3'000'000; ++count) text += chat("m" + std::to_string(count)) + "\n";
  append(kDay1, text);
  LogTailReader reader(dir.path());
  // Entries come while the file is still being read, and the state already
  // covers each one: a failure after it would not hand it out again.
  int failing = 0;
  std::vector<std::string> seen;
  std::vector<std::uint64_t> pos;
  // The start callback may be null. The entry is recorded before the throw, so seen also holds the
  // ones whose consumer failed.
  reader.poll_each(nullptr, [&](Entry&& e) {
    seen.push_back(e.message);
    pos.push_back(reader.file_pos);
    if (seen.size() % 1000 == 1) {
      ++failing;
      throw std::runtime_error("consumer failed");  // costs nothing but this call
    }
  });
  // Has to stop the test on failure, because back() and front() below need a non-empty list.
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(seen.back(), "m" + std::to_string(count - 1));
  // More than one failure shows that the poll went on after the first exception.
  EXPECT_GT(failing, 1);
  // The first entry arrives before the whole file is read, yet with the offset already past its
  // own line, since reading goes by chunks.
  EXPECT_LT(pos.front(), text.size());
  EXPECT_GT(pos.front(), chat("m0").size());
  EXPECT_EQ(reader.file_pos, text.size());
  EXPECT_TRUE(reader.poll().entries.empty());
}

// Windows' old limit of 260 characters cut off listing such a folder.
TEST_F(LogTailReaderTest, FollowsAFolderPastTheOldPathLimit) {
  fs::path deep = dir.path();
  const std::u8string name =
      u8"ながいフォルダ名ながいフォルダ名ながいフォルダ名ながいフォルダ名ながいフォルダ名_";
  // Seven nested folders of 42 characters and a separator make 301 even in UTF-16 units, before
  // the temporary folder's own path is added.
  for (char8_t i = u8'0'; i < u8'7'; ++i) deep /= fs::path(name + i);
  fs::create_directories(deep);
  ASSERT_GT(deep.native().size(), 300u);
  // The temporary stream closes at the end of the statement, so the poll sees the line.
  std::ofstream(deep / kDay1, std::ios::binary) << chat("a") << "\n";
  LogTailReader reader(deep);
  PollResult r = reader.poll();
  EXPECT_EQ(r.file_name, kDay1);
  EXPECT_EQ(messages(r), (Lines{"a"}));
  std::ofstream(deep / kDay2, std::ios::binary) << chat("b") << "\n";
  r = reader.poll();
  EXPECT_EQ(r.file_name, kDay2);
  EXPECT_EQ(messages(r), (Lines{"b"}));
}

TEST_F(LogTailReaderTest, MissingFolderGivesNoFile) {
  LogTailReader reader(dir.path() / "absent");
  EXPECT_EQ(reader.poll().file_name, "(no log file)");
}

}  // namespace
}  // namespace zolva
