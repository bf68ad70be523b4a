/*
 * Pins down how JSON is printed and how files are saved, set aside and protected. The two text
 * tests compare dump_json_text byte for byte; the file tests each work in a TempDir of their own,
 * act through write_file_atomic or keep_aside, and then look at what is on disk. A leftover
 * temporary therefore shows as an extra name or a wrong count. Tests that need a read-only target
 * take the write bits away themselves and give them back before the TempDir is destroyed.
 */
#include "core/json_file.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zolva {
namespace {

// Keys print in the order they were set, topmost before overlay_alpha, so a sorting object type
// would fail here. Line ends are CRLF with none after the last brace, text stays UTF-8, and the
// newline inside name is escaped instead of breaking the line.
TEST(JsonText, ExactFormat) {
  Json j = Json::object();
  j["topmost"] = true;
  j["overlay_alpha"] = 0.82;
  j["one"] = 1.0;
  j["name"] = "日本語\n";
  j["empty_obj"] = Json::object();
  j["empty_list"] = Json::array();
  j["list"] = Json::array({1, "a"});
  EXPECT_EQ(dump_json_text(j),
            "{\r\n"
            "  \"topmost\": true,\r\n"
            "  \"overlay_alpha\": 0.82,\r\n"
            "  \"one\": 1.0,\r\n"
            "  \"name\": \"日本語\\n\",\r\n"
            "  \"empty_obj\": {},\r\n"
            "  \"empty_list\": [],\r\n"
            "  \"list\": [\r\n"
            "    1,\r\n"
            "    \"a\"\r\n"
            "  ]\r\n"
            "}");
}

// Neighbouring cases mark where the notation changes: 1e-4 prints as 0.0001 but 1e-5 as 1e-05, and
// 1e15 prints in full with .0 while 1e16 becomes 1e+16. 5e-324 is the smallest positive double.
TEST(JsonText, FractionsInTheShortestFormThatReadsBack) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.82, "0.82"},
      {1.0, "1.0"},
      {-0.0, "-0.0"},
      {0.01207, "0.01207"},  // a 17-digit form would read back too, but is not the shortest
      {0.96381, "0.96381"},
      {4.1752050594835e+78, "4.1752050594835e+78"},
      {1e-4, "0.0001"},
      {1e-5, "1e-05"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {123456.789, "123456.789"},
      {5e-324, "5e-324"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dump_json_text(Json::array({c.value})), std::string("[\r\n  ") + c.text + "\r\n]") << c.text;
    // -0.0 equals 0.0 as a double, so only the text comparison above holds the minus sign.
    EXPECT_EQ(Json::parse(c.text).get<double>(), c.value) << c.text;
  }
}

TEST(JsonFile, AtomicWriteReplacesAndLeavesNoTemporaries) {
  test::TempDir dir;
  const auto path = dir.path() / "sub" / "f.json";
  // The folder sub does not exist yet: the first write has to create it, the second has to replace
  // a file.
  write_file_atomic(path, "one");
  write_file_atomic(path, "two");
  EXPECT_EQ(read_file_bytes(path).value(), "two");
  int files = 0;
  // directory_iterator leaves out . and .., so a count of 1 means f.json alone.
  for (auto& e : std::filesystem::directory_iterator(path.parent_path())) (void)e, ++files;
  EXPECT_EQ(files, 1);
}

TEST(JsonFile, WriteIntoAFolderThatIsAFileFails) {
  test::TempDir dir;
  write_file_atomic(dir.path() / "blocker", "x");
  EXPECT_THROW(write_file_atomic(dir.path() / "blocker" / "f.json", "y"), std::exception);
}

TEST(JsonFile, KeepAsideFindsAFreeName) {
  test::TempDir dir;
  const auto path = dir.path() / "c.json";
  write_file_atomic(path, "a");
  EXPECT_EQ(keep_aside(path).value().filename(), "c.json.broken");
  write_file_atomic(path, "b");
  // The first name is taken, so a number is added and the earlier copy survives: c.json.broken
  // still holds "a" at the end.
  EXPECT_EQ(keep_aside(path).value().filename(), "c.json.broken.1");
  // Both calls before moved the file away, so nothing is left at path to keep and no name comes
  // back.
  EXPECT_FALSE(keep_aside(path).has_value());
  EXPECT_EQ(read_file_bytes(dir.path() / "c.json.broken").value(), "a");
}

namespace fs = std::filesystem;

// Returns a set because directory iteration has no fixed order; comparing whole sets finds both
// missing and extra files.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A save cut short leaves its temporary; the next success clears those of
// its own file and nothing else.
TEST(JsonFile, SuccessfulWriteRemovesLeftoversOfTheSameFileOnly) {
  test::TempDir dir;
  const fs::path path = dir.path() / "f.json";
  const std::string ours = temporary_name_prefix(path);
  const std::string others = temporary_name_prefix(dir.path() / "g.json");
  // The prefix must be followed by exactly eight hex digits to count as a leftover: 0123abc is one
  // short and 0123abcdX one too long, so both stay.
  const struct {
    std::string name;
    bool removed;
  } cases[] = {
      {ours + "0123abcd", true},    {ours + "ffffffff", true},
      {"f.json.tmp0123abcd", true},  // named the way older versions did
      {others + "0123abcd", false}, {"g.json.tmp0123abcd", false},
      {ours + "0123abc", false},    {ours + "0123abcdX", false},
      {"f.json.tmp", false},        {"f.json.broken", false},
  };
  for (const auto& c : cases) dir.write(c.name, "left");
  write_file_atomic(path, "new");
  std::set<std::string> expected = {"f.json"};
  for (const auto& c : cases) {
    if (!c.removed) expected.insert(c.name);
  }
  EXPECT_EQ(names_in(dir.path()), expected);
}

TEST(JsonFile, TemporaryNamesDoNotGrowWithTheTarget) {
  test::TempDir dir;
  // 255 bytes is a common limit for one file name, so a temporary named after the target plus a
  // suffix could not be created here.
  const std::string longest(250, 'a');  // 255 bytes with ".json"
  const fs::path path = dir.path() / (longest + ".json");
  write_file_atomic(path, "one");
  write_file_atomic(path, "two");
  EXPECT_EQ(read_file_bytes(path).value_or(""), "two");
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{longest + ".json"});
  // The 8 stands for the characters that follow the prefix, as in 0123abcd above.
  EXPECT_LE(temporary_name_prefix(path).size() + 8, 32u);
}

TEST(JsonFile, ReadOnlyFileIsNeverReplacedOrMoved) {
  test::TempDir dir;
  const fs::path path = dir.write("c.json", "mine");
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_TRUE(is_read_only(path));
  EXPECT_THROW(write_file_atomic(path, "new"), std::runtime_error);
  EXPECT_FALSE(keep_aside(path).has_value());
  EXPECT_EQ(read_file_bytes(path).value_or(""), "mine");
  // Neither a temporary nor a .broken copy may remain from the two refused calls.
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"c.json"});
  // With the owner's write bit back the same path can be saved again: the refusal follows the
  // permissions the file has now.
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_FALSE(is_read_only(path));
  write_file_atomic(path, "new");
  EXPECT_EQ(read_file_bytes(path).value_or(""), "new");
}

TEST(JsonFile, ReplacementKeepsThePermissionBits) {
  using P = fs::perms;
  const P cases[] = {
      P::owner_read | P::owner_write,
      P::owner_read | P::owner_write | P::group_read,
      P::owner_all | P::group_read | P::others_read,
  };
  for (const P bits : cases) {
    // The trace prints the bits in decimal: owner read and write, octal 600, shows as 384.
    SCOPED_TRACE(static_cast<int>(bits));
    test::TempDir dir;
    const fs::path path = dir.write("c.json", "old");
    fs::permissions(path, bits);
    // Windows keeps only a read-only flag: nothing more to carry over.
    if ((fs::status(path).permissions() & P::all) != bits)
      GTEST_SKIP() << "the file system keeps no such bits";
    // The new content arrives in a temporary that takes the old file's place, so the old bits have
    // to be carried over to it.
    write_file_atomic(path, "new");
    EXPECT_EQ(fs::status(path).permissions() & P::all, bits);
    EXPECT_EQ(read_file_bytes(path).value_or(""), "new");
  }
}

// The failure log merges repeats by their text: a failed write names the file
// being saved and the cause, never the temporary file's random name.
TEST(JsonFile, FailedWritesNameTheFileAndTheCause) {
  test::TempDir dir;
  const fs::path plain = dir.write("plain", "x");
  const fs::path read_only = dir.write("ro.json", "mine");
  fs::permissions(read_only, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const struct {
    fs::path target;
    const char* cause;
  } cases[] = {
      {plain / "c.json", "not a folder"},
      {read_only, "read-only"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> messages;
    // Two attempts at the same target: a random name in the message would make the second text
    // differ from the first.
    for (int i = 0; i < 2; ++i) {
      try {
        write_file_atomic(c.target, "new");
        ADD_FAILURE() << c.target << " written";
      } catch (const std::runtime_error& e) {
        messages.push_back(e.what());
      }
    }
    // Stops here if an attempt did not throw, since the lines below index both messages.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "cannot write " + c.target.string() + ": " + c.cause);
    EXPECT_EQ(messages[1], messages[0]);
  }
  fs::permissions(read_only, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
}  // namespace zolva
