/*
 * Checks how task progress is kept on disk: a character name becomes a file name under
 * task_checks, and progress maps are written there, read back, and stripped of given task ids. The
 * fixture points the app's base folder at a temporary one, so the functions under test need no
 * path argument. Many tests lay down exact bytes, call save, load or remove, then look at what is
 * left. Much of the attention goes to damaged, read-only or oddly named files, whose content must
 * survive.
 */
#include "tasks/task_progress_file.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "core/app_paths.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

const LocalDateTime kNow{2024, 6, 10, 9, 5, 3, 0};

class TaskProgressFileTest : public ::testing::Test {
 protected:
  TaskProgressFileTest() { set_app_base_dir(tmp_.path()); }
  // Clears the global base folder while tmp_ still exists, so a later test does not inherit a path
  // to a deleted folder.
  ~TaskProgressFileTest() override { set_app_base_dir({}); }

  // Goes through std::u8string so the name is taken as UTF-8 instead of the platform's narrow
  // encoding, which matters for Japanese names on Windows. A missing file yields a marker text, so
  // the comparison fails readably.
  std::string bytes(const std::string& name) const {
    return read_file_bytes(tmp_.path() / "task_checks" / fs::path(std::u8string(name.begin(), name.end())))
        .value_or("<missing>");
  }
  fs::path write(const std::string& name, std::string_view content) const {
    return tmp_.write(fs::path("task_checks") / fs::path(std::u8string(name.begin(), name.end())), content);
  }

  test::TempDir tmp_;
};

// Surrounding blanks go, the ideographic space included, and a name left empty becomes unknown.
// Letters and digits of other scripts stay, as do dot, dash and underscore, while a path
// separator, colon or bad byte turns into one underscore: C:\Windows gives C__Windows. A device
// name is recognised by the part before the dot, as in LPT9.x.
TEST(TaskProgressFileName, Sanitises) {
  const struct {
    const char* name;
    const char* stem;
  } cases[] = {
      {"(unknown)", "_unknown_"},
      {"アリス・ボブ", "アリス_ボブ"},
      {"日本語キャラ", "日本語キャラ"},
      {"  Zolva_01-x.y ", "Zolva_01-x.y"},
      {"   ", "unknown"},
      {"　", "unknown"},
      {"", "unknown"},
      {"a b", "a_b"},
      {"Ωmega٣", "Ωmega٣"},
      {"../x", ".._x"},
      {"..", ".."},
      {"C:\\Windows", "C__Windows"},
      {"/etc/passwd", "_etc_passwd"},
      {"bad\xff", "bad_"},
      // Device names Windows reserves, whatever the case or extension.
      {"CON", "_CON"},
      {"nul", "_nul"},
      {"Com1", "_Com1"},
      {"LPT9.x", "_LPT9.x"},
      {"aux", "_aux"},
      {"CONSOLE", "CONSOLE"},
      {"COM", "COM"},
      {"COM10", "COM10"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_char_filename(c.name), c.stem) << c.name;
}

// File names end at 255 bytes. Names that always fitted keep their files.
TEST_F(TaskProgressFileTest, LongNamesGetFilesWithinTheLimitAndNeverShareOne) {
  // 238 bytes plus the 16 of .json.broken.999 make 254, so this name still fits uncut.
  const std::string fits(238, 'a');
  std::string long_kana;
  for (int i = 0; i < 100; ++i) long_kana += "あ";  // 300 bytes
  // The pairs differ in their last character alone, so shortening by a plain cut could give both
  // the same stem.
  const std::string names[] = {fits,      fits + "b",       fits + "c",
                               long_kana, long_kana + "い", std::string(5000, 'z')};
  EXPECT_EQ(normalize_char_filename(fits), fits);
  std::set<std::string> files;
  for (std::size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(i);
    const std::string stem = normalize_char_filename(names[i]);
    EXPECT_LE(stem.size() + std::string(".json.broken.999").size(), 255u);
    EXPECT_TRUE(files.insert(stem).second);
    const Json progress = {{"r" + std::to_string(i), {{"period", "p"}, {"count", i + 1}}}};
    save_task_progress_file(names[i], progress, kNow);
    EXPECT_EQ(load_task_progress_file(names[i]), progress);
    EXPECT_TRUE(fs::exists(task_progress_path(names[i])));
  }
  // Cut between whole characters (three bytes each here).
  EXPECT_EQ(normalize_char_filename(long_kana).substr(0, 220), long_kana.substr(0, 219) + "~");
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp_.path() / "task_checks"), fs::directory_iterator()),
            static_cast<std::ptrdiff_t>(std::size(names)));
}

TEST_F(TaskProgressFileTest, ReadOnlyFileIsLeftAsItIs) {
  const std::string content = R"({"x": {"period": "2024-06-10", "count": 1}})";
  // The second text is cut-off JSON, which a save would otherwise move to A.json.broken; a
  // read-only file must not be moved either.
  for (const std::string& kept : {content, std::string("{\"x\": ")}) {
    SCOPED_TRACE(kept);
    const fs::path path = write("A.json", kept);
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_THROW(save_task_progress_file("A", Json::object(), kNow), std::exception);
    EXPECT_EQ(remove_task_progress_from_files({"x"}, kNow), 0);
    EXPECT_EQ(bytes("A.json"), kept);
    EXPECT_FALSE(fs::exists(tmp_.path() / "task_checks" / "A.json.broken"));
    // Given back so the next round can write A.json again.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  }
}

TEST_F(TaskProgressFileTest, WritesTheExactFormat) {
  // b1 is added before a0 and must be written first, so the order of insertion counts, not the
  // alphabet.
  Json progress = Json::object();
  progress["b1"] = {{"period", "2024-06-10"}, {"count", 2}};
  progress["a0"] = {{"period", "2024-06-03"}, {"count", 10}};
  save_task_progress_file("アリス・ボブ", progress, kNow);
  EXPECT_EQ(bytes("アリス_ボブ.json"),
            "{\r\n"
            "  \"character\": \"アリス・ボブ\",\r\n"
            "  \"updated_at\": \"2024-06-10T09:05:03\",\r\n"
            "  \"progress\": {\r\n"
            "    \"b1\": {\r\n"
            "      \"period\": \"2024-06-10\",\r\n"
            "      \"count\": 2\r\n"
            "    },\r\n"
            "    \"a0\": {\r\n"
            "      \"period\": \"2024-06-03\",\r\n"
            "      \"count\": 10\r\n"
            "    }\r\n"
            "  }\r\n"
            "}");
  EXPECT_EQ(load_task_progress_file("アリス・ボブ"), progress);
  // Keys that sanitise alike share the file.
  EXPECT_EQ(load_task_progress_file("アリス/ボブ"), progress);
}

// A progress key decides the form: once present, its value must be an object, and [1] gives an
// empty map instead of a fall back to the bare form. One byte-order mark is skipped, a second
// spoils the text. Nesting 300 deep rejects the whole file, sound x entry included.
TEST_F(TaskProgressFileTest, ReadsWrappedAndBareFormsAndNothingElse) {
  const Json map = {{"x", {{"period", "2024-06-10"}, {"count", 1}}}};
  const struct {
    std::string content;
    Json expected;
  } cases[] = {
      {R"({"character": "A", "updated_at": "", "progress": {"x": {"period": "2024-06-10", "count": 1}}})",
       map},
      {R"({"x": {"period": "2024-06-10", "count": 1}})", map},
      {R"({"character": "A", "progress": [1]})", Json::object()},
      {R"([{"x": 1}])", Json::object()},
      {"\xEF\xBB\xBF{\"x\": {\"period\": \"2024-06-10\", \"count\": 1}}", map},  // byte-order mark
      {"\xEF\xBB\xBF\xEF\xBB\xBF{\"x\": {\"period\": \"2024-06-10\", \"count\": 1}}", Json::object()},
      {R"({"x": {"period": "2024-06-10", "count": 1}, "deep": )" + std::string(300, '[') +
           std::string(300, ']') + "}",
       Json::object()},
      {"{\"x\":", Json::object()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    write("A.json", c.content);
    EXPECT_EQ(load_task_progress_file("A"), c.expected);
  }
  EXPECT_EQ(load_task_progress_file("nobody"), Json::object());
}

TEST_F(TaskProgressFileTest, UnusableFileIsKeptAsideBeforeItIsReplaced) {
  const std::string cases[] = {"{\"x\": ", "\xEF\xBB\xBF\xEF\xBB\xBF{}", "[1]", R"({"progress": "lost"})",
                               "{\"progress\": " + std::string(300, '[') + std::string(300, ']') + "}"};
  for (const std::string& content : cases) {
    SCOPED_TRACE(content);
    write("A.json", content);
    save_task_progress_file("A", Json::object(), kNow);
    EXPECT_EQ(bytes("A.json.broken"), content);
    EXPECT_EQ(load_task_progress_file("A"), Json::object());
    // Must go, or this copy would still be there for the check after the loop, which expects no
    // .broken file.
    fs::remove(tmp_.path() / "task_checks" / "A.json.broken");
  }
  // A sound file is simply replaced.
  save_task_progress_file("A", {{"x", {{"period", "p"}, {"count", 1}}}}, kNow);
  EXPECT_FALSE(fs::exists(tmp_.path() / "task_checks" / "A.json.broken"));
}

TEST_F(TaskProgressFileTest, FileThatCannotBeReadIsNotReplaced) {
  // A folder bearing the file's name exists but cannot be read as a file. Unlike damaged text it
  // is not set aside: the save throws and leaves it in place.
  fs::create_directories(tmp_.path() / "task_checks" / "A.json");
  EXPECT_THROW(save_task_progress_file("A", Json::object(), kNow), std::exception);
  EXPECT_TRUE(fs::is_directory(tmp_.path() / "task_checks" / "A.json"));
}

TEST_F(TaskProgressFileTest, HostileNamesStayInsideTheFolder) {
  const char* names[] = {"..", ".", "../escape", "/tmp/x", "C:\\x", "CON", "NUL", "COM1", "", "   "};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    save_task_progress_file(name, Json::object(), kNow);
    const fs::path p = task_progress_path(name);
    EXPECT_EQ(p.parent_path(), tmp_.path() / "task_checks");
    EXPECT_TRUE(fs::is_regular_file(p));
    EXPECT_EQ(load_task_progress_file(name), Json::object());
  }
  std::vector<fs::path> outside;
  for (const auto& e : fs::directory_iterator(tmp_.path())) outside.push_back(e.path().filename());
  EXPECT_EQ(outside, std::vector<fs::path>{"task_checks"});
}

TEST_F(TaskProgressFileTest, RemovingIdsWalksEveryFileAndSkipsWhatItCannotUse) {
  const std::string untouched[][2] = {
      {"broken.json", "{\"x\": "},
      {"list.json", "[{\"x\": 1}]"},
      {"wrong_map.json", R"({"character": "W", "progress": ["x"]})"},
      {"no_match.json", R"({"character": "N", "progress": {"z": 1}})"},
      {"other.txt", R"({"x": 1})"},
  };
  for (const auto& f : untouched) write(f[0], f[1]);
  fs::create_directories(tmp_.path() / "task_checks" / "folder.json");
  write("wrapped.json", R"({"character": "アリス", "updated_at": "old", "progress": {"x": 1, "keep": 2}})");
  write("bare.json", R"({"y": {"count": 1}, "keep": 3, "x": 4})");

  // The result counts rewritten files, not ids: bare.json loses x and y yet adds one.
  EXPECT_EQ(remove_task_progress_from_files({"x", "y"}, kNow), 2);

  EXPECT_EQ(bytes("wrapped.json"),
            "{\r\n  \"character\": \"アリス\",\r\n  \"updated_at\": \"2024-06-10T09:05:03\",\r\n"
            "  \"progress\": {\r\n    \"keep\": 2\r\n  }\r\n}");
  // A bare file comes out in the wrapped form. Its character stays empty, since the text held no
  // name to take over.
  EXPECT_EQ(bytes("bare.json"),
            "{\r\n  \"character\": \"\",\r\n  \"updated_at\": \"2024-06-10T09:05:03\",\r\n"
            "  \"progress\": {\r\n    \"keep\": 3\r\n  }\r\n}");
  // Equal bytes show that no_match.json was not rewritten, which would have changed its layout and
  // added updated_at.
  for (const auto& f : untouched) EXPECT_EQ(bytes(f[0]), f[1]) << f[0];
  EXPECT_TRUE(fs::is_directory(tmp_.path() / "task_checks" / "folder.json"));
}

TEST_F(TaskProgressFileTest, RemovingIdsWithoutAFolderDoesNothing) {
  // Iterating a missing folder with std::filesystem throws by default, so this case has to end
  // quietly without creating the folder.
  EXPECT_EQ(remove_task_progress_from_files({"x"}, kNow), 0);
  EXPECT_FALSE(fs::exists(tmp_.path() / "task_checks"));
}

}  // namespace
}  // namespace zolva
