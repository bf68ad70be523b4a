/*
 * Checks that triggers survive being written as JSON, stored on disk and shared, and that bad
 * input costs as little as possible. A document with the wrong shape is refused as a whole with an
 * error, while a bad entry in a good document is skipped with a reason and its neighbours are
 * kept. The disk tests use a temporary base folder and follow a damaged triggers.json into a
 * .broken copy. Importing has two steps: a plan that compares ids with the current list, then an
 * apply that builds the new list.
 */
#include "triggers/trigger_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_paths.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

namespace fs = std::filesystem;

// The values strain the text format with embedded quotes, backslashes, full-width letters and
// fractions. The sound paths are local, so an import leaves them as they are.
Trigger full_trigger() {
  Trigger t;
  t.id = "0123456789abcdef";
  t.name = "ボス \"出現\"";
  t.enabled = false;
  t.group = "狩り/ボス";
  t.kind = Trigger::MatchKind::regex;
  t.words = {"ボス", "ｂｏｓｓ"};
  t.pattern = R"((?P<who>\S+)が出現)";
  t.color_filter = "#c896c8";
  t.character_filter = "Alice";
  t.show = {true, "{who}!", "#ff8000", 40, 7.5};
  t.timer = {true, "湧き", 330.0, "次の{who}", 30.0, "まもなく", "/tmp/w.wav", TimerRepeat::another};
  t.sound = {true, "C:\\sounds\\a.wav"};
  t.speak = {true, "{who} です"};
  t.ends_timers = {"待ち", "{who}"};
  return t;
}

TEST(TriggerFile, RoundTripsEveryField) {
  Trigger plain;
  plain.id = "fedcba9876543210";
  plain.words = {"x"};
  const std::vector<Trigger> triggers{full_trigger(), plain};
  const TriggerFileRead read = parse_trigger_file(trigger_file_text(triggers));
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_TRUE(read.skipped.empty());
  EXPECT_EQ(read.triggers, triggers);
  EXPECT_EQ(triggers_document(triggers)["schema"], kTriggerFileSchema);
}

// Each case breaks one thing, and its reason must contain the given text, such as the dotted path
// show.color for a bad colour inside show. The last case repeats the id of the first trigger, so
// the later of two equal ids is the one skipped.
TEST(TriggerFile, BadEntriesAreSkippedWithAReasonAndTheRestKept) {
  const struct {
    const char* entry;
    const char* reason_has;
  } cases[] = {
      {R"(5)", "オブジェクト"},
      {R"({"name": 5})", "name"},
      {R"({"kind": "glob"})", "kind"},
      {R"({"words": "boss"})", "words"},
      {R"({"words": ["a", 1]})", "words"},
      {R"({"enabled": "yes"})", "enabled"},
      {R"({"color": "red"})", "color"},
      {R"({"show": {"color": "#12345"}})", "show.color"},
      {R"({"show": {"size": 1000}})", "show.size"},
      {R"({"show": {"seconds": -1}})", "show.seconds"},
      {R"({"show": 3})", "show"},
      {R"({"timer": {"seconds": 0}})", "timer.seconds"},
      {R"({"timer": {"seconds": 1e9}})", "timer.seconds"},
      {R"({"timer": {"repeat": "twice"}})", "timer.repeat"},
      {R"({"sound": {"wav": ["x"]}})", "sound.wav"},
      {R"({"speak": {"on": 1}})", "speak.on"},
      {R"({"ends_timers": [1]})", "ends_timers"},
      {R"({"id": "dup"})", "重複"},
  };
  // Unknown keys stand at both levels, future_key in the document and unknown in the trigger, and
  // neither may stop the read.
  std::string text =
      R"({"schema": 1, "future_key": {"x": 1}, "triggers": [{"id": "dup", "name": "first", "words": ["a"], "unknown": 1})";
  for (const auto& c : cases) text += std::string(",") + c.entry;
  text += R"(, {"name": "last", "words": ["b"]}]})";
  const TriggerFileRead read = parse_trigger_file(text);
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_EQ(read.triggers.size(), 2u);
  EXPECT_EQ(read.triggers[0].name, "first");
  EXPECT_EQ(read.triggers[1].name, "last");
  EXPECT_EQ(read.triggers[1].id.size(), 16u);  // a fresh id
  ASSERT_EQ(read.skipped.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The index is the place in the file's list. The trigger named "first" holds place 0, so
    // cases[0] is reported as 1.
    EXPECT_EQ(read.skipped[i].index, i + 1);
    EXPECT_NE(read.skipped[i].reason.find(cases[i].reason_has), std::string::npos)
        << cases[i].entry << " -> " << read.skipped[i].reason;
  }
}

TEST(TriggerFile, BoundsHoldAgainstHostileFiles) {
  const std::string long_text(kMaxTriggerTextBytes + 1, 'x');
  const std::string long_pattern(kMaxTriggerPatternBytes + 1, 'x');
  Json many_words = Json::array();
  // With <= the loop runs once more than the limit, so this list, like the two texts above, is too
  // large by exactly one.
  for (std::size_t i = 0; i <= kMaxTriggerWords; ++i) many_words.push_back("w");
  Json list =
      Json::array({Json{{"name", long_text}}, Json{{"pattern", long_pattern}}, Json{{"words", many_words}}});
  EXPECT_EQ(triggers_from_document(Json{{"triggers", list}}).skipped.size(), 3u);

  Json huge = Json::array();
  // Triggers past the limit share one skipped entry that gives their number, here 50, instead of
  // adding one entry each.
  for (std::size_t i = 0; i < kMaxTriggers + 50; ++i) huge.push_back(Json{{"words", {"w"}}});
  const TriggerFileRead read = triggers_from_document(Json{{"triggers", huge}});
  EXPECT_EQ(read.triggers.size(), kMaxTriggers);
  ASSERT_EQ(read.skipped.size(), 1u);
  EXPECT_NE(read.skipped[0].reason.find("50"), std::string::npos) << read.skipped[0].reason;
}

TEST(TriggerFile, DocumentsWithoutTheShapeAreRefused) {
  for (const char* text : {"", "nul", "[1,", "{\"triggers\": 5}", "{\"schema\": 2, \"triggers\": []}",
                           "\"x\"", "{\"schema\": \"1\", \"triggers\": []}"}) {
    const TriggerFileRead read = parse_trigger_file(text);
    EXPECT_FALSE(read.ok) << text;
    EXPECT_FALSE(read.error.empty()) << text;
  }
  EXPECT_TRUE(parse_trigger_file("[]").ok);  // a bare list is read as the list
}

class TriggerFileOnDisk : public ::testing::Test {
 protected:
  // tmp_ is already built when the constructor body runs and still exists in the destructor body,
  // so the base folder is reset before the temporary folder goes away.
  TriggerFileOnDisk() { set_app_base_dir(tmp_.path()); }
  ~TriggerFileOnDisk() override { set_app_base_dir({}); }
  test::TempDir tmp_;
};

TEST_F(TriggerFileOnDisk, SavesBesideTheConfigurationAndLoadsBack) {
  EXPECT_EQ(get_triggers_path(), tmp_.path() / "triggers.json");
  EXPECT_TRUE(load_triggers().triggers.empty());
  EXPECT_TRUE(load_triggers().message.empty());
  save_triggers({full_trigger()});
  const TriggersLoad load = load_triggers();
  EXPECT_EQ(load.triggers, std::vector<Trigger>{full_trigger()});
  EXPECT_TRUE(load.set_aside.empty());
}

// The second text is valid JSON with a schema of 9, so a file that parses but has another schema
// is moved aside as well.
TEST_F(TriggerFileOnDisk, ADamagedFileIsSetAsideNotOverwritten) {
  for (const char* damaged : {"{\"triggers\": [", "{\"schema\": 9, \"triggers\": []}"}) {
    const fs::path path = tmp_.write("triggers.json", damaged);
    const TriggersLoad load = load_triggers();
    EXPECT_TRUE(load.triggers.empty());
    EXPECT_EQ(load.set_aside.filename(), "triggers.json.broken") << damaged;
    EXPECT_FALSE(load.message.empty());
    EXPECT_EQ(read_file_bytes(load.set_aside), damaged);
    EXPECT_FALSE(fs::exists(path));
    // Frees the .broken name, since the next round and the save below expect it again with
    // different content.
    fs::remove(load.set_aside);
  }
  // A save over a damaged file keeps it, too.
  tmp_.write("triggers.json", "garbage");
  // No load comes first here, so save_triggers itself has to find that the present file is
  // unreadable before it replaces it.
  save_triggers({full_trigger()});
  EXPECT_EQ(read_file_bytes(tmp_.path() / "triggers.json.broken"), "garbage");
  EXPECT_EQ(load_triggers().triggers.size(), 1u);
}

TEST_F(TriggerFileOnDisk, SkippedEntriesAreReportedButTheFileStays) {
  tmp_.write("triggers.json", R"({"schema": 1, "triggers": [{"words": ["a"]}, {"kind": 3}]})");
  const TriggersLoad load = load_triggers();
  EXPECT_EQ(load.triggers.size(), 1u);
  EXPECT_EQ(load.skipped.size(), 1u);
  EXPECT_FALSE(load.message.empty());
  EXPECT_TRUE(load.set_aside.empty());
  // The first save keeps the whole file aside before it writes the rest.
  save_triggers(load.triggers);
  EXPECT_EQ(read_file_bytes(tmp_.path() / "triggers.json.broken"),
            R"({"schema": 1, "triggers": [{"words": ["a"]}, {"kind": 3}]})");
  EXPECT_EQ(load_triggers().triggers, load.triggers);
  save_triggers(load.triggers);
  EXPECT_FALSE(fs::exists(tmp_.path() / "triggers.json.broken.1"));  // a clean file is simply replaced
}

TEST(TriggerImport, PlanSaysWhatIsAddedAndReplacedBeforeAnythingChanges) {
  Trigger a = full_trigger();
  a.id = "aaaaaaaaaaaaaaaa";
  Trigger b = full_trigger();
  b.id = "bbbbbbbbbbbbbbbb";
  const std::vector<Trigger> current{a, b};
  // b2 shares its id with b, at index 1 of current, and is planned as a replacement. c has an id
  // that current lacks and is planned as an addition.
  Trigger b2 = b;
  b2.name = "new b";
  Trigger c = b;
  c.id = "cccccccccccccccc";
  c.sound.wav = "\\\\evil\\share\\x.wav";
  c.timer.warn_sound = "//evil/share/y.wav";
  const std::string file = trigger_file_text({b2, c});
  const ImportPlan plan = plan_import(current, file);
  ASSERT_TRUE(plan.error.empty());
  ASSERT_EQ(plan.items.size(), 2u);
  EXPECT_TRUE(plan.items[0].replaces);
  EXPECT_EQ(plan.items[0].existing, 1u);
  EXPECT_FALSE(plan.items[1].replaces);
  EXPECT_EQ(plan.added(), 1u);
  EXPECT_EQ(plan.replaced(), 1u);
  // Sounds on another computer are not played from a shared file.
  EXPECT_EQ(plan.items[1].trigger.sound.wav, "");
  EXPECT_EQ(plan.items[1].trigger.timer.warn_sound, "");
  // One note for each path blanked in c. The local paths of b2 give none.
  EXPECT_EQ(plan.notes.size(), 2u);

  const auto all = apply_import(current, plan);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], a);
  EXPECT_EQ(all[1].name, "new b");
  EXPECT_EQ(all[2].id, c.id);
  // The first flag turns replacing off and the second leaves adding on: the result is a, the old b
  // and c, where the full import gave a, b2 and c.
  const auto only_new = apply_import(current, plan, {false, true});
  ASSERT_EQ(only_new.size(), 3u);
  EXPECT_EQ(only_new[1], b);

  EXPECT_FALSE(plan_import(current, "not json").error.empty());
}

TEST(TriggerImport, ExportThenImportRoundTrips) {
  test::TempDir tmp;
  // Nothing here creates the folder "shared", so the export must make it.
  const fs::path path = tmp.path() / "shared" / "mine.json";
  const std::vector<Trigger> mine{full_trigger()};
  export_triggers(path, mine);
  const ImportPlan plan = plan_import_file({}, path);
  ASSERT_TRUE(plan.error.empty()) << plan.error;
  EXPECT_EQ(apply_import({}, plan), mine);
  EXPECT_FALSE(plan_import_file({}, tmp.path() / "missing.json").error.empty());
}

TEST(TriggerImport, NetworkPaths) {
  // Two leading separators in any mix of slash and backslash mark a network path. A single one, a
  // drive letter or a bare name does not.
  for (const char* p : {"\\\\server\\s\\a.wav", "//server/s/a.wav", "\\/x", "/\\x"})
    EXPECT_TRUE(is_network_path(p)) << p;
  for (const char* p : {"", "C:\\a.wav", "/home/a.wav", "a.wav", "\\a.wav", "chime"})
    EXPECT_FALSE(is_network_path(p)) << p;
}

}  // namespace
}  // namespace zolva
