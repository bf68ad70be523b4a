#include "core/json_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zolva {
namespace {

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
    EXPECT_EQ(Json::parse(c.text).get<double>(), c.value) << c.text;
  }
}

TEST(JsonFile, AtomicWriteReplacesAndLeavesNoTemporaries) {
  test::TempDir dir;
  const auto path = dir.path() / "sub" / "f.json";
  write_file_atomic(path, "one");
  write_file_atomic(path, "two");
  EXPECT_EQ(read_file_bytes(path).value(), "two");
  int files = 0;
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
  EXPECT_EQ(keep_aside(path).value().filename(), "c.json.broken.1");
  EXPECT_FALSE(keep_aside(path).has_value());
  EXPECT_EQ(read_file_bytes(dir.path() / "c.json.broken").value(), "a");
}

}  // namespace
}  // namespace zolva
