#include "core/config_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/app_paths.h"
#include "core/failure_log.h"
#include "core/json_file.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

using test::ScopedEnv;

class ConfigStoreTest : public ::testing::Test {
 protected:
  ConfigStoreTest() : appdata_("APPDATA", (tmp_.path() / "appdata").string()) {
    set_app_base_dir(tmp_.path() / "prog");
  }
  ~ConfigStoreTest() override { set_app_base_dir({}); }

  fs::path config() const { return tmp_.path() / "prog" / "ZolvaLogViewer.config.json"; }
  fs::path legacy() const { return tmp_.path() / "appdata" / "ZolvaLogViewer" / "config.json"; }
  std::string config_bytes() const { return read_file_bytes(config()).value_or("<missing>"); }
  std::vector<std::string> files_in_prog() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp_.path() / "prog"))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempDir tmp_;
  ScopedEnv appdata_;
};

TEST_F(ConfigStoreTest, FirstWriteCreatesTheFileInTheExactFormat) {
  EXPECT_EQ(load_config(), Json::object());
  ASSERT_TRUE(persist_config({{"topmost", true}}));
  EXPECT_EQ(config_bytes(), "{\r\n  \"topmost\": true\r\n}");
  EXPECT_EQ(get_config_path(), config());
}

TEST_F(ConfigStoreTest, PersistKeepsKeyOrderAndUnknownKeysAndAppendsNewKeys) {
  tmp_.write("prog/ZolvaLogViewer.config.json",
             "{\n\"zeta_unknown\": {\"a\": [1, 2]},\n\"topmost\": false, \"overlay_alpha\": 0.5}");
  ASSERT_TRUE(persist_config({{"overlay_alpha", 0.82}, {"tab_labels", {{"#ffffff", "白チャット"}}}}));
  ASSERT_TRUE(persist_config({{"tab_order", Json::array()}, {"topmost", true}, {"one", 1.0}}));
  EXPECT_EQ(config_bytes(),
            "{\r\n"
            "  \"zeta_unknown\": {\r\n"
            "    \"a\": [\r\n"
            "      1,\r\n"
            "      2\r\n"
            "    ]\r\n"
            "  },\r\n"
            "  \"topmost\": true,\r\n"
            "  \"overlay_alpha\": 0.82,\r\n"
            "  \"tab_labels\": {\r\n"
            "    \"#ffffff\": \"白チャット\"\r\n"
            "  },\r\n"
            "  \"tab_order\": [],\r\n"
            "  \"one\": 1.0\r\n"
            "}");
  // A nested value is replaced whole, not merged.
  ASSERT_TRUE(persist_config({{"zeta_unknown", {{"b", Json::object()}}}}));
  EXPECT_EQ(load_config()["zeta_unknown"], Json({{"b", Json::object()}}));
  EXPECT_EQ(files_in_prog(), std::vector<std::string>{"ZolvaLogViewer.config.json"});
}

TEST_F(ConfigStoreTest, OlderFileIsCopiedOnceAndLeftInPlace) {
  const std::string old_text = "{\"log_dir\": \"C:/ログ\", \"topmost\": true}";
  tmp_.write("appdata/ZolvaLogViewer/config.json", old_text);
  const Json cfg = load_config();
  EXPECT_EQ(cfg, Json({{"log_dir", "C:/ログ"}, {"topmost", true}}));
  EXPECT_EQ(config_bytes(), "{\r\n  \"log_dir\": \"C:/ログ\",\r\n  \"topmost\": true\r\n}");
  EXPECT_EQ(read_file_bytes(legacy()).value(), old_text);
  // From now on the current file wins over the older one.
  tmp_.write("appdata/ZolvaLogViewer/config.json", "{\"log_dir\": \"elsewhere\"}");
  ASSERT_TRUE(persist_config({{"overlay", false}}));
  EXPECT_EQ(load_config()["log_dir"], "C:/ログ");
}

TEST_F(ConfigStoreTest, OlderPlaceFallsBackToTheHomeFolder) {
  ScopedEnv no_appdata("APPDATA", std::nullopt);
  // Windows names the home folder USERPROFILE, other systems HOME.
  ScopedEnv profile("USERPROFILE", (tmp_.path() / "home").string());
  ScopedEnv home("HOME", (tmp_.path() / "home").string());
  EXPECT_EQ(get_legacy_config_path(), tmp_.path() / "home" / "ZolvaLogViewer" / "config.json");
  tmp_.write("home/ZolvaLogViewer/config.json", "{\"overlay\": true}");
  EXPECT_EQ(load_config(), Json({{"overlay", true}}));
}

TEST_F(ConfigStoreTest, OlderFileThatCannotBeCopiedIsNotUsed) {
  tmp_.write("appdata/ZolvaLogViewer/config.json", "{\"topmost\": true}");
  tmp_.write("blocker", "a file where the program folder should be");
  set_app_base_dir(tmp_.path() / "blocker" / "prog");
  EXPECT_EQ(load_config(), Json::object());
  EXPECT_FALSE(persist_config({{"overlay", true}}));
}

// Content that cannot serve as the dictionary reads as empty and is kept
// aside, byte for byte, before the first overwrite.
TEST_F(ConfigStoreTest, UnusableFileCountsAsEmptyAndIsKeptAside) {
  const std::string cases[] = {
      "\xEF\xBB\xBF\xEF\xBB\xBF{\"topmost\": true}",  // two byte-order marks
      "{\"topmost\": true, \"x\": " + std::string(257, '[') + std::string(257, ']') + "}",  // too deep
      "{\"topmost\": true,",                                                                // cut short
      "",                                                                                   // empty
      "[1, 2]",  // valid but not an object
      "42",
  };
  for (const std::string& content : cases) {
    SCOPED_TRACE(content);
    tmp_.write("prog/ZolvaLogViewer.config.json", content);
    EXPECT_EQ(load_config(), Json::object());
    ASSERT_TRUE(persist_config({{"overlay", true}}));
    EXPECT_EQ(load_config(), Json({{"overlay", true}}));
    const fs::path kept = fs::path(config()) += ".broken";
    EXPECT_EQ(read_file_bytes(kept).value_or("<missing>"), content);
    // Once the file is sound again, nothing more is moved aside.
    ASSERT_TRUE(persist_config({{"topmost", false}}));
    EXPECT_EQ(files_in_prog().size(), 2u);
    fs::remove(kept);
  }
}

// One value the program cannot hold (a number beyond a double, a string that
// is not Unicode) costs that value alone: the rest is read and, at the next
// save, written back with the player's other keys; nothing is moved aside.
TEST_F(ConfigStoreTest, UnrepresentableValuesAreLeftOutAndTheRestKept) {
  const std::string content =
      "{\"players_own\": {\"x\": [1, 2]}, \"overlay_alpha\": 1e400, \"selected_tab\": \"\\udcff\",\n"
      " \"tab_labels\": {\"#ffffff\": \"\xE7\x82\", \"#ff64ff\": \"紫\"}, \"topmost\": true}";
  tmp_.write("prog/ZolvaLogViewer.config.json", content);
  const Json kept =
      Json::parse(R"({"players_own": {"x": [1, 2]}, "tab_labels": {"#ff64ff": "紫"}, "topmost": true})");

  const LoadedConfig loaded = load_config_checked();
  EXPECT_EQ(loaded.cfg, kept);
  EXPECT_EQ(loaded.skipped, (std::vector<std::string>{"overlay_alpha", "selected_tab", "tab_labels"}));
  EXPECT_EQ(load_config(), kept);
  EXPECT_EQ(skipped_values_message(loaded.skipped),
            "設定ファイルの読めない値を既定値に戻しました: overlay_alpha, selected_tab, tab_labels");

  ASSERT_TRUE(persist_config({{"overlay", true}}));
  Json saved = kept;
  saved["overlay"] = true;
  EXPECT_EQ(load_config(), saved);
  EXPECT_TRUE(load_config_checked().skipped.empty());  // told once: the file is sound now
  EXPECT_EQ(files_in_prog(), std::vector<std::string>{"ZolvaLogViewer.config.json"});

  // A whole save over such a file keeps nothing aside either.
  tmp_.write("prog/ZolvaLogViewer.config.json", content);
  save_config(kept);
  EXPECT_EQ(files_in_prog(), std::vector<std::string>{"ZolvaLogViewer.config.json"});
}

TEST(SkippedValuesMessage, NamesAFewKeysShortlyAndCountsTheRest) {
  const std::string long_key = std::string(58, 'k') + "あい";  // the cut falls inside あ's bytes
  EXPECT_EQ(skipped_values_message({long_key}),
            "設定ファイルの読めない値を既定値に戻しました: " + std::string(58, 'k') + "…");
  EXPECT_EQ(skipped_values_message({"a", "b", "c", "d", "e", "f", "g"}),
            "設定ファイルの読めない値を既定値に戻しました: a, b, c, d, e ほか2件");
}

// Older Windows editors put a byte-order mark before the text.
TEST_F(ConfigStoreTest, MarkedFileIsReadAndRewrittenWithoutTheMark) {
  tmp_.write("prog/ZolvaLogViewer.config.json", "\xEF\xBB\xBF{\"topmost\": true}");
  EXPECT_EQ(load_config(), Json({{"topmost", true}}));
  ASSERT_TRUE(persist_config({{"overlay", false}}));
  EXPECT_EQ(config_bytes(), "{\r\n  \"topmost\": true,\r\n  \"overlay\": false\r\n}");
  EXPECT_EQ(files_in_prog(), std::vector<std::string>{"ZolvaLogViewer.config.json"});
}

// The read-only mark is the player's wish: the save fails as for a locked file.
TEST_F(ConfigStoreTest, ReadOnlyFileIsNeverReplaced) {
  for (const std::string content : {"{\"topmost\": true}", "{\"topmost\": "}) {
    SCOPED_TRACE(content);
    tmp_.write("prog/ZolvaLogViewer.config.json", content);
    fs::permissions(config(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(persist_config({{"overlay", true}}));
    EXPECT_THROW(save_config({{"overlay", true}}), std::exception);
    EXPECT_EQ(config_bytes(), content);
    EXPECT_EQ(files_in_prog(), std::vector<std::string>{"ZolvaLogViewer.config.json"});
    fs::permissions(config(), fs::perms::owner_write, fs::perm_options::add);
  }
}

TEST_F(ConfigStoreTest, FileThatCannotBeReadIsNeverReplaced) {
  fs::create_directories(config());  // something unreadable sits at the path
  EXPECT_EQ(load_config(), Json::object());
  EXPECT_FALSE(persist_config({{"topmost", true}}));
  EXPECT_THROW(save_config({{"topmost", true}}), std::exception);
  EXPECT_TRUE(fs::is_directory(config()));
  EXPECT_EQ(files_in_prog(), std::vector<std::string>{"ZolvaLogViewer.config.json"});
}

// A full disk or a read-only file: what the player set is not lost with the
// failed save, nor undone by the next save rewriting the file as read.
TEST_F(ConfigStoreTest, KeysOfFailedSavesAreWrittenWithTheNextSaveThatSucceeds) {
  set_failure_log_dir(tmp_.path());
  tmp_.write("prog/ZolvaLogViewer.config.json", "{\"pad\": 1, \"topmost\": true}");
  fs::permissions(config(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(persist_config({{"overlay_hotkey", "Ctrl+Q"}, {"topmost", false}}));
  EXPECT_FALSE(persist_config({{"sound_volume", 0.5}, {"overlay_hotkey", "Ctrl+W"}}));
  EXPECT_EQ(config_bytes(), "{\"pad\": 1, \"topmost\": true}");
  fs::permissions(config(), fs::perms::owner_write, fs::perm_options::add);

  ASSERT_TRUE(persist_config({{"window_geometry", "10x10+0+0"}}));
  EXPECT_EQ(load_config(), Json::parse(R"({"pad": 1, "topmost": false, "overlay_hotkey": "Ctrl+W",
                                           "sound_volume": 0.5, "window_geometry": "10x10+0+0"})"));
  // Written once: a later edit of the file by hand stands.
  tmp_.write("prog/ZolvaLogViewer.config.json", "{\"pad\": 2}");
  ASSERT_TRUE(persist_config({{"overlay", true}}));
  EXPECT_EQ(load_config(), Json::parse(R"({"pad": 2, "overlay": true})"));

  // Both failures were one cause on one file, so they merge: the line, then
  // its one repeat at the flush.
  flush_failure_log();
  const std::string log = read_file_bytes(tmp_.path() / kFailureLogName).value_or("");
  const std::string line = " save configuration: cannot write " + config().string() + ": read-only\n";
  std::size_t lines = 0;
  for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++lines;
  EXPECT_EQ(lines, 2u) << log;
  set_failure_log_dir({});
}

// Keys that a save for another configuration file could not write are not
// that file's.
TEST_F(ConfigStoreTest, KeysOfAFailedSaveStayWithTheirFile) {
  tmp_.write("prog/ZolvaLogViewer.config.json", "{}");
  fs::permissions(config(), fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_FALSE(persist_config({{"topmost", true}}));
  fs::permissions(config(), fs::perms::owner_write, fs::perm_options::add);
  set_app_base_dir(tmp_.path() / "other");
  ASSERT_TRUE(persist_config({{"overlay", true}}));
  EXPECT_EQ(load_config(), Json({{"overlay", true}}));
}

}  // namespace
}  // namespace zolva
