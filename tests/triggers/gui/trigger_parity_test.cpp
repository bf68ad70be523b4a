// The viewer and `zolva-logtool triggers` on the same log: the lines the
// viewer follows live fire what the tool reports for them, text for text.
#include <QCoreApplication>
#include <algorithm>
#include <sstream>

#include "core/json_read.h"
#include "support/app_probe.h"
#include "support/process.h"
#include "triggers/gui/trigger_overlays.h"
#include "triggers/gui/voice_fixture.h"
#include "triggers/trigger_file.h"

namespace zolva::test {
namespace {

using Names = std::vector<std::string>;
using Timers = std::vector<std::pair<std::string, std::string>>;  // name, caption
constexpr const char* kDay = "ZolvaChatLog_2026_03_01.html";

// A whisper by tab colour with captures, words written half-width, the same
// words for two characters, and markup that only character references spell.
constexpr const char* kTriggers = R"({"schema": 1, "triggers": [
  {"id": "w", "name": "耳打ち", "kind": "regex", "pattern": "^(?P<from>.+?)からの耳打ち: (.*)$",
   "color": "#C896C8", "show": {"text": "w|{time}|{from}|{2}|{character}", "seconds": 600},
   "speak": {"text": "{from}さんから{character}へ"}},
  {"id": "b", "name": "ボス", "words": ["ﾎﾞｽ"], "show": {"text": "b|{time}|{0}", "seconds": 600},
   "timer": {"name": "湧き", "seconds": 300, "text": "{time} {0}", "repeat": "another"}},
  {"id": "c", "name": "集合A", "words": ["集合"], "character": "Alice",
   "show": {"text": "c|{time}|{character}", "seconds": 600}, "speak": {"text": "{character}さん集合"}},
  {"id": "n", "name": "集合B", "words": ["集合"], "character": "Bob", "show": {"text": "n|{time}", "seconds": 600}},
  {"id": "r", "name": "太字", "words": ["<b>"], "show": {"text": "r|{time}|{0}", "seconds": 600}}
]})";

// "[ 0時 0分 24秒 ] ボス戦だ" as a Japanese Windows writes it (CP932).
const std::string kCp932Line =
    "<font color=\"white\">[ 0\x8e\x9e 0\x95\xaa 24\x95\x62 ]</font><font color=\"#ffffff\">"
    "\x83\x7b\x83\x58\x90\xed\x82\xbe</font><br>\n";

struct Fired {
  Names shows, speaks;
  Timers timers;
};

class TriggerParityTest : public FakeVoiceAppFixture {
 protected:
  // What the tool reports for the log, one entry a firing in order.
  std::vector<Json> tool_firings() {
    const auto r = run_process({ZOLVA_LOGTOOL_PATH, "triggers", "--json", "--file", triggers_file.string(),
                                "--character", "Alice", (logs / kDay).string()});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Json> out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      std::optional<Json> j = parse_json_strict(line);
      if (!j) {
        ADD_FAILURE() << "not JSON: " << line;
        continue;
      }
      out.push_back(std::move(*j));
    }
    return out;
  }

  std::filesystem::path triggers_file;
};

TEST_F(TriggerParityTest, LiveLinesFireWhatTheToolReportsForThem) {
  const std::filesystem::path game = prog_.path() / "game";
  std::filesystem::create_directories(game);
  prog_.write("game/Alice.profile", "");
  triggers_file = prog_.write("shared.json", kTriggers);
  const ImportPlan plan = plan_import_file({}, triggers_file);
  ASSERT_TRUE(plan.error.empty() && plan.skipped.empty()) << plan.error;
  save_triggers(get_triggers_path(), apply_import({}, plan));

  // Already in the file at the first tick: the tool lists it, the viewer
  // fires nothing for it.
  write_log(kDay, "<html>\n" + log_line(10, "#c896c8", "ソラからの耳打ち: 最初"));
  App& a = start(Json{{"zolva_install_dir", game.string()}});
  a.monotonic_clock = [] { return 1000.0; };
  probe(a)._poll_logged_in_character();
  ASSERT_EQ(probe(a)._current_character_name(), "Alice");
  probe(a)._tick();
  const std::size_t before = tool_firings().size();
  ASSERT_EQ(before, 1u);

  const std::string gathering = log_line(23, "#ffffff", "全員集合");
  const std::vector<std::string> appends = {
      log_line(20, "#c896c8", "ソラからの耳打ち: やあ") +
          log_line(21, "#ffffff", "ソラからの耳打ち: 色違い") + log_line(22, "#ff64ff", "ボスが出現") +
          gathering.substr(0, gathering.size() / 2),
      // The rest of a line the game was still writing.
      gathering.substr(gathering.size() / 2) + kCp932Line,
      log_line(25, "#ffffff", "&lt;b&gt;太字&#x30DC;&#12473;"),
  };
  for (const std::string& bytes : appends) {
    append_log(kDay, bytes);
    probe(a)._tick();
  }

  Fired viewer, tool;
  if (auto* o = a.trigger_panel.text_overlay())
    for (const OverlayText& t : o->texts()) viewer.shows.push_back(t.text);
  viewer.speaks = speaker->spoken;
  for (const RunningTimer& t : a.trigger_panel.timers().sorted(1000.0))
    viewer.timers.emplace_back(t.name, t.text);

  const std::vector<Json> reported = tool_firings();
  ASSERT_GE(reported.size(), before);
  for (std::size_t i = before; i < reported.size(); ++i) {
    const Json& j = reported[i];
    if (j.contains("show")) tool.shows.push_back(j["show"]["text"].get<std::string>());
    if (j.contains("speak")) tool.speaks.push_back(j["speak"]["text"].get<std::string>());
    if (j.contains("timer"))
      tool.timers.emplace_back(j["timer"]["name"].get<std::string>(), j["timer"]["text"].get<std::string>());
  }
  ASSERT_LT(tool.shows.size(), TriggerTextOverlay::MAX_TEXTS);  // all still on the overlay
  // {0} is what matched: the words as the line writes them.
  EXPECT_EQ(tool.shows, (Names{"w|[ 0時 0分 20秒 ]|ソラ|やあ|Alice", "b|[ 0時 0分 22秒 ]|ボス",
                               "c|[ 0時 0分 23秒 ]|Alice", "b|[ 0時 0分 24秒 ]|ボス",
                               "b|[ 0時 0分 25秒 ]|ボス", "r|[ 0時 0分 25秒 ]|<b>"}));
  EXPECT_EQ(viewer.shows, tool.shows);
  EXPECT_EQ(viewer.speaks, tool.speaks);
  EXPECT_EQ(tool.speaks, (Names{"ソラさんからAliceへ", "Aliceさん集合"}));
  std::sort(viewer.timers.begin(), viewer.timers.end());
  std::sort(tool.timers.begin(), tool.timers.end());
  EXPECT_EQ(viewer.timers, tool.timers);
  EXPECT_EQ(tool.timers.size(), 3u);
}

}  // namespace
}  // namespace zolva::test
