// A save killed at any moment leaves the file as one complete document that
// was written, and the next save clears what the killed one left behind.
#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "core/app_paths.h"
#include "core/config_store.h"
#include "core/json_read.h"
#include "helpers/save_loop_documents.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "tasks/task_progress_file.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

// Each kill lands at a random moment of a running save, so a single round shows little. Many
// rounds spread the kills over the steps of a save.
constexpr int kKills = 200;

// A set, because directory order is unspecified. Comparing with a set of one name then also shows
// that nothing else lies in the folder.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

struct Kind {
  // Passed to the child as an argument and used as the test's name suffix, so it may hold only
  // letters, digits and underscores.
  const char* name;
  // The sequence number of the document in the file, checked to be exactly
  // what the save loop wrote for it.
  std::uint64_t (*check)(const fs::path& base);
  void (*save)(std::uint64_t seq);
  fs::path (*file)();
};

// Returns 0 when the file is missing or incomplete. The test loop expects at least 1, so that
// value fails there as well, and the recorded failure ends the loop.
std::uint64_t check_config(const fs::path&) {
  const std::string bytes = read_file_bytes(get_config_path()).value_or("");
  const std::optional<Json> doc = parse_json_strict(bytes);
  if (!doc || !doc->contains("seq")) {
    ADD_FAILURE() << "not a complete document: " << bytes.substr(0, 80);
    return 0;
  }
  const auto seq = (*doc)["seq"].get<std::uint64_t>();
  // The whole text is rebuilt from the number found in it and compared byte by byte, so a file
  // mixed from two saves fails even if it parses.
  EXPECT_EQ(bytes, dump_json_text(test::save_loop_config(seq)));
  return seq;
}

std::uint64_t check_progress(const fs::path&) {
  const std::string bytes = read_file_bytes(task_progress_path(test::kSaveLoopCharacter)).value_or("");
  const std::optional<Json> doc = parse_json_strict(bytes);
  if (!doc || !doc->contains("progress") || !(*doc)["progress"].contains("seq")) {
    ADD_FAILURE() << "not a complete document: " << bytes.substr(0, 80);
    return 0;
  }
  const auto seq = (*doc)["progress"]["seq"]["count"].get<std::uint64_t>();
  // The progress is compared as parsed values, since the file wraps it in a larger document. The
  // character beside it is checked on its own.
  EXPECT_EQ((*doc)["progress"], test::save_loop_progress(seq));
  EXPECT_EQ((*doc)["character"], test::kSaveLoopCharacter);
  return seq;
}

// GoogleTest finds this by argument-dependent lookup. Without it a failing parameter would be
// printed as the raw bytes of its pointers.
void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

const Kind kKinds[] = {
    {"config", check_config, [](std::uint64_t seq) { save_config(test::save_loop_config(seq)); },
     [] { return get_config_path(); }},
    {"progress", check_progress,
     [](std::uint64_t seq) {
       save_task_progress_file(test::kSaveLoopCharacter, test::save_loop_progress(seq), test::kSaveLoopNow);
     },
     [] { return task_progress_path(test::kSaveLoopCharacter); }},
};

class KilledSaveTest : public ::testing::TestWithParam<Kind> {
 protected:
  // The member folder exists before this body runs and is removed only after the destructor's
  // body, so the base folder is never set to a deleted one.
  KilledSaveTest() { set_app_base_dir(tmp_.path()); }
  ~KilledSaveTest() override { set_app_base_dir({}); }
  test::TempDir tmp_;
};

TEST_P(KilledSaveTest, FileIsAlwaysOneWrittenDocument) {
  const Kind& kind = GetParam();
  std::mt19937 rng(std::random_device{}());
  std::uniform_int_distribution<int> pause_us(0, 4000);
  std::uint64_t next = 1;
  int leftovers = 0;
  // A complete document numbered 0 is in place before the first child starts at 1, so a number of
  // 1 or more can only come from the child.
  kind.save(0);
  const fs::path folder = kind.file().parent_path();
  const std::string target = kind.file().filename().string();
  for (int kill = 0; kill < kKills && !HasFailure(); ++kill) {
    SCOPED_TRACE(kill);
    {
      test::RunningProcess child(
          {ZOLVA_SAVE_LOOP_CHILD_PATH, kind.name, tmp_.path().string(), std::to_string(next)});
      // The check after the kill expects a number from this child's range, so the child must have
      // finished one save by the time it reports ready.
      ASSERT_EQ(child.read_line(10000), "ready");
      std::this_thread::sleep_for(std::chrono::microseconds(pause_us(rng)));
      // This signal cannot be caught, so the child runs no cleanup and the folder stays as the
      // interrupted step left it.
      child.stop(SIGKILL);
    }
    const std::uint64_t seq = kind.check(tmp_.path());
    EXPECT_GE(seq, next);
    // If the child that began at 1 was killed at 37, the next one begins at 1000037. A lower
    // number found later would mean that the file still dates from an earlier round.
    next = seq + 1000000;  // each child writes from a fresh range
    // Only counted, not required: a kill that falls between two saves leaves no extra file.
    if (names_in(folder).size() > 1) ++leftovers;
    kind.save(seq);
    EXPECT_EQ(names_in(folder), std::set<std::string>{target});
  }
  std::cout << kind.name << ": " << leftovers << " of " << kKills << " kills left a temporary\n";
}

INSTANTIATE_TEST_SUITE_P(Saves, KilledSaveTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolva
