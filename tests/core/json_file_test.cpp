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
