/*
 * Runs the failure log on a clock moved by hand and reads back what reached the file. report()
 * writes the first failure of a kind at once and holds back its repeats, which come out as one
 * line when the burst goes quiet, lasts past a minute or is flushed. Further tests cover the size
 * cap, a disk that refuses lines, a folder that cannot exist and the program-wide log, which
 * writes only while a folder is set.
 */
#include "core/failure_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zolva {
namespace {

// A file that cannot be opened reads as an empty string, so a check that some text is absent also
// passes when there is no file.
std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A log on a clock the test moves by hand.
struct LogFixture {
  test::TempDir dir;
  // Moves the coalescing only. The stamps come from local, which stays put, so advancing now does
  // not change them.
  double now = 1000;
  LocalDateTime local{2024, 3, 10, 22, 5, 9, 6};
  // Handed over in open(), so a test that wants another cap must set it before that call.
  std::uintmax_t cap = FailureLog::kDefaultCapBytes;
  // The last member is destroyed first, while the folder and the clock values that its callbacks
  // read through this are still there.
  std::unique_ptr<FailureLog> log;

  FailureLog& open() {
    log = std::make_unique<FailureLog>(
        dir.path() / kFailureLogName, cap, [this] { return now; }, [this] { return local; });
    return *log;
  }
  std::string text() const { return read_text(dir.path() / kFailureLogName); }
};

TEST(FailureLog, OneLineWithTimeStepAndMessage) {
  LogFixture f;
  f.open().report("poll", "disk gone\nsecond line");
  EXPECT_EQ(f.text(), "2024-03-10 22:05:09 poll: disk gone second line\n");
}

TEST(FailureLog, BurstsAreWrittenOnceWithACount) {
  // In the third case the reports fall at 0, 30, 70 and 71 seconds. The first is written at once,
  // the one at 70 is past the minute and closes the burst with a count of 2, and the one at 71
  // waits for the flush, where a single repeat gets no count.
  const struct {
    const char* name;
    std::vector<std::pair<double, std::string>> reports;  // (seconds later, step)
    std::string expected;
  } cases[] = {
      {"a burst, closed at the flush", {{0, "a"}, {1, "a"}, {1, "a"}, {1, "a"}}, "a: x\na: x (3 times)\n"},
      {"a single repeat has no count", {{0, "a"}, {1, "a"}}, "a: x\na: x\n"},
      {"a burst past a minute writes its count",
       {{0, "a"}, {30, "a"}, {40, "a"}, {1, "a"}},
       "a: x\na: x (2 times)\na: x\n"},
      {"two failures in turn are both coalesced",
       {{0, "a"}, {0, "b"}, {1, "a"}, {1, "b"}, {1, "a"}},
       "a: x\nb: x\na: x (2 times)\nb: x\n"},
      {"a quiet burst closes before a new line", {{0, "a"}, {1, "a"}, {100, "b"}}, "a: x\na: x\nb: x\n"},
  };
  for (const auto& c : cases) {
    LogFixture f;
    FailureLog& log = f.open();
    for (const auto& [later, step] : c.reports) {
      f.now += later;
      log.report(step, "x");
    }
    log.flush();
    std::string text = f.text();
    // The time stamps are all the same here; drop them to compare the rest.
    std::string bare;
    std::istringstream lines(text);
    // The stamp is 19 characters and a space follows it, so the rest starts at 20.
    for (std::string line; std::getline(lines, line);) bare += line.substr(20) + "\n";
    EXPECT_EQ(bare, c.expected) << c.name;
  }
}

TEST(FailureLog, CappedWithOneOlderGeneration) {
  LogFixture f;
  f.cap = 200;
  FailureLog& log = f.open();
  // The number makes each report a failure of its own; equal ones would be coalesced. A line takes
  // 53 or 54 bytes, so at most three fit under 200 and the file rolls over many times.
  for (int i = 0; i < 30; ++i) log.report("step " + std::to_string(i), "a message of some length");
  const auto current = f.dir.path() / kFailureLogName;
  auto older = current;
  older += ".1";
  EXPECT_LE(std::filesystem::file_size(current), 200u);
  EXPECT_LE(std::filesystem::file_size(older), 200u);
  EXPECT_NE(f.text().find("step 29:"), std::string::npos);
  EXPECT_NE(read_text(older).find("step 2"), std::string::npos);
  EXPECT_EQ(f.text().find("step 0:"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(current.string() + ".2"));
}

// A full disk refuses the line; it waits in memory and is written, in its
// place, once the file takes lines again: at the next line or at the end.
TEST(FailureLog, LinesTheDiskRefusedAreWrittenOnceItTakesThemAgain) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no device that is always full";
  for (const bool at_the_end : {false, true}) {
    SCOPED_TRACE(at_the_end ? "flushed at the end" : "with the next line");
    LogFixture f;
    const auto file = f.dir.path() / kFailureLogName;
    // The device opens normally but fails each write for lack of space.
    std::filesystem::create_symlink("/dev/full", file);
    FailureLog& log = f.open();
    log.report("save", "no space left");
    // This removes the link and not the device, so the log can then create an ordinary file under
    // the same name.
    std::filesystem::remove(file);  // space returns
    if (at_the_end) {
      log.flush();
      EXPECT_EQ(f.text(), "2024-03-10 22:05:09 save: no space left\n");
    } else {
      log.report("poll", "gone");
      EXPECT_EQ(f.text(), "2024-03-10 22:05:09 save: no space left\n2024-03-10 22:05:09 poll: gone\n");
    }
  }
}

TEST(FailureLog, AnUnwritableFolderIsNoFailure) {
  LogFixture f;
  f.dir.write("blocked", "a file where the folder should be");
  FailureLog log(f.dir.path() / "blocked" / kFailureLogName);
  EXPECT_NO_THROW(log.report("step", "message"));
}

TEST(FailureLog, ProgramLogIsOffUntilSetAndReportsExceptions) {
  test::TempDir dir;
  report_failure("before", "nowhere to go");  // no log set: nothing happens
  set_failure_log_dir(dir.path());
  try {
    throw std::runtime_error("meter broke");
  } catch (...) {
    report_current_exception("meter");
  }
  try {
    // An int has no what() to quote, so a fixed text stands in for the message.
    throw 42;
  } catch (...) {
    report_current_exception("odd throw");
  }
  // Turns the program log off again, so that later tests in this process do not report into a
  // folder that is deleted with dir.
  set_failure_log_dir({});
  const std::string text = read_text(dir.path() / kFailureLogName);
  EXPECT_NE(text.find(" meter: meter broke\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" odd throw: unknown exception\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("before"), std::string::npos);
}

}  // namespace
}  // namespace zolva
