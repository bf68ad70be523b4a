/*
 * Checks how JSON text becomes values under two policies: parse_json_strict refuses the whole
 * document for one bad value, while parse_json_salvaging drops the value and reports the top-level
 * key it stood under. Tables of cases drive both parsers, and an empty expected means the text
 * must be refused. Results are compared in printed form through order_of, so the order of members
 * counts. The depth limit is tried with documents built by nested, and the last two tests also go
 * through the readers that take a path and report a JsonFileState.
 */
#include "core/json_read.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/small_stack.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

// Lists and objects alternate, starting with a list, and the closers run backwards with the same
// parity so that each matches its opener: nested(3) gives [{"k": [1]}]. A depth of 0 gives inner
// alone.
std::string nested(std::size_t depth, const std::string& inner = "1") {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += i % 2 ? "{\"k\": " : "[";
  text += inner;
  // The index is unsigned, so it is tested before it is lowered; the body still sees 0 and never a
  // wrapped value.
  for (std::size_t i = depth; i-- > 0;) text += i % 2 ? "}" : "]";
  return text;
}

// Members in file order, compared as text: Json equality would not show a
// change of order in the printed form.
std::string order_of(const Json& j) { return j.dump(); }

TEST(ParseJson, ReadsWhatTheFilesHoldInOrder) {
  // One byte-order mark is skipped, and only at the very first byte. A repeated key keeps its
  // first place but takes the last value, so a, b, a prints as a, b with the second a's value.
  const struct {
    const char* name;
    std::string text;
    std::optional<std::string> expected;  // compact form; nothing when refused
  } cases[] = {
      {"plain object", R"({"b": 1, "a": [true, null, 1.5, -2, "x"]})",
       R"({"b":1,"a":[true,null,1.5,-2,"x"]})"},
      {"byte-order mark skipped", "\xEF\xBB\xBF{\"a\": 1}", R"({"a":1})"},
      {"a mark alone is no document", "\xEF\xBB\xBF", std::nullopt},
      {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBF{\"a\": 1}", std::nullopt},
      {"mark after white space", " \xEF\xBB\xBF{}", std::nullopt},
      {"later duplicate takes the earlier place", R"({"a": 1, "b": 2, "a": {"c": 3}})",
       R"({"a":{"c":3},"b":2})"},
      {"duplicate inside a list element", R"([{"x": 1, "x": 2}, {"x": 3}])", R"([{"x":2},{"x":3}])"},
      {"trailing text", R"({"a": 1} x)", std::nullopt},
      {"cut short", R"({"a": [1, 2)", std::nullopt},
      {"invalid UTF-8 in a text", "{\"a\": \"\xE7\x82\"}", std::nullopt},
      {"number beyond double range", "[1e999]", std::nullopt},
      {"empty", "", std::nullopt},
      {"nested as deep as allowed", nested(kMaxJsonDepth), Json::parse(nested(kMaxJsonDepth)).dump()},
      {"one level deeper", nested(kMaxJsonDepth + 1), std::nullopt},
      {"far too deep", nested(20000), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Json> parsed = parse_json_strict(c.text);
    // Comparing optionals covers both outcomes at once: a refused text must meet an empty
    // expected, a parsed one its exact compact form.
    EXPECT_EQ(parsed ? std::optional(order_of(*parsed)) : std::nullopt, c.expected);
  }
}

// Large objects take another path for the duplicate check than small ones.
TEST(ParseJson, LargeObjectKeepsOrderAndDuplicatesLikeASmallOne) {
  std::string text = "{";
  Json expected = Json::object();
  for (int i = 0; i < 100; ++i) {
    // 37 and 60 share no factor, so i from 0 to 59 gives each key once and 60 to 99 repeats the
    // first 40. For example k37 comes at i = 1 and again at i = 61: it stays second and ends as
    // 61.
    const std::string key = "k" + std::to_string((i * 37) % 60);  // every key of 0-59, some twice
    text += (i ? ", \"" : "\"") + key + "\": " + std::to_string(i);
    expected[key] = i;  // ordered_json: first place, last value
  }
  text += "}";
  const std::optional<Json> parsed = parse_json_strict(text);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(order_of(*parsed), order_of(expected));
  EXPECT_EQ(parsed->size(), 60u);
}

// A value the strict reader refuses is left out where it stands; everything
// around it is read, and the top-level keys that lost something are named.
TEST(ParseJson, SalvagingLeavesOutOnlyWhatCannotBeHeld) {
  using Keys = std::vector<std::string>;
  // A bad list entry vanishes and the later ones move up, while a bad member leaves its object
  // behind, perhaps empty, as in {"title": "\q"} becoming {}. 1e-400 is too small rather than too
  // large: it reads as 0.0 and is kept.
  const struct {
    const char* name;
    // A std::string, so that a text can hold a NUL: the case with one passes its length, 16,
    // because a plain literal would end at the NUL and lose what follows.
    std::string text;
    std::optional<std::string> expected;  // compact form; nothing when refused
    // Names the top-level key even when the loss is deeper, so a bad label gives tab_labels. A key
    // that is itself unreadable appears with U+FFFD for its bad byte.
    Keys skipped;
  } cases[] = {
      {"number beyond a double",
       R"({"overlay_alpha": 1e400, "topmost": true})",
       R"({"topmost":true})",
       {"overlay_alpha"}},
      {"negative one too", R"({"a": -1e400, "b": 1e-400})", R"({"b":0.0})", {"a"}},
      {"lone low surrogate",
       R"({"selected_tab": "\udcff", "overlay": true})",
       R"({"overlay":true})",
       {"selected_tab"}},
      {"high surrogate without its pair", R"({"a": "x\ud800y", "b": "\ud83d\ude00"})", R"({"b":"😀"})", {"a"}},
      {"invalid UTF-8 in a nested label",
       "{\"tab_labels\": {\"#ffffff\": \"\xE7\x82\", \"#ff64ff\": \"ok\"}}",
       R"({"tab_labels":{"#ff64ff":"ok"}})",
       {"tab_labels"}},
      {"raw control character and bad escape",
       "{\"task_rules\": [{\"title\": \"a\tb\"}, {\"title\": \"\\q\"}, {\"title\": \"c\"}]}",
       R"({"task_rules":[{},{},{"title":"c"}]})",
       {"task_rules"}},
      {"list entries left out",
       R"({"tab_order": ["#ffffff", 1e999, "\udc00", "ALL"]})",
       R"({"tab_order":["#ffffff","ALL"]})",
       {"tab_order"}},
      {"unreadable key drops its whole member",
       "{\"\xFF\": {\"deep\": [1, 2]}, \"a\": 1}",
       R"({"a":1})",
       {"\xEF\xBF\xBD"}},
      {"left-out duplicate keeps the earlier value", R"({"a": 1, "a": 1e400})", R"({"a":1})", {"a"}},
      {"each key named once, in file order",
       R"({"z": [1e400, 1e400], "a": "\udcff", "m": 2})",
       R"({"z":[],"m":2})",
       {"z", "a"}},
      {"sound document: nothing left out",
       R"({"a": [1, "x", null, {"b": false}]})",
       R"({"a":[1,"x",null,{"b":false}]})",
       {}},
      {"byte-order mark skipped", "\xEF\xBB\xBF{\"a\": 1e400}", "{}", {"a"}},
      {"a NUL ends the text, as for the strict reader", std::string("{\"a\": 1e400}\0, x", 16), "{}", {"a"}},
      {"a bad value alone is no document", R"("\udcff")", std::nullopt, {}},
      {"grammar still counts: missing comma", R"({"a": 1e400 "b": 2})", std::nullopt, {}},
      {"grammar still counts: cut string", "{\"a\": \"\\udcff", std::nullopt, {}},
      {"grammar still counts: bad literal", R"({"a": tru})", std::nullopt, {}},
      {"grammar still counts: leading zero", R"({"a": 01})", std::nullopt, {}},
      {"too deep even under a left-out key", "{\"\xFF\": " + nested(kMaxJsonDepth) + "}", std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<SalvagedJson> salvaged = parse_json_salvaging(c.text);
    EXPECT_EQ(salvaged ? std::optional(order_of(salvaged->value)) : std::nullopt, c.expected);
    // A refused document has no list of skipped keys to compare.
    if (salvaged) {
      EXPECT_EQ(salvaged->skipped, c.skipped);
    }
    // What the strict reader takes, salvaging takes alike.
    if (const auto strict = parse_json_strict(c.text)) {
      // Of these cases only the sound document gets here; the others all hold something the strict
      // reader refuses.
      ASSERT_TRUE(salvaged.has_value());
      EXPECT_EQ(order_of(salvaged->value), order_of(*strict));
    }
  }
}

TEST(ParseJson, SalvagingAFileReadsItAsOk) {
  test::TempDir dir;
  const auto path = dir.write("c.json", R"({"overlay_alpha": 1e400, "topmost": true})");
  // The same file is invalid to the strict reader, so the ok below comes from salvaging alone, and
  // a caller learns of the loss only through skipped.
  EXPECT_EQ(read_json_file(path).state, JsonFileState::invalid);
  const JsonFileRead r = read_json_file_salvaging(path);
  EXPECT_EQ(r.state, JsonFileState::ok);
  // The nested braces make an object with one member, not a list: a list of pairs that start with
  // a string is read as members.
  EXPECT_EQ(r.value, Json({{"topmost", true}}));
  EXPECT_EQ(r.skipped, std::vector<std::string>{"overlay_alpha"});
}

TEST(ParseJson, DeepDocumentsAreRefusedWithoutExhaustingASmallStack) {
  test::TempDir dir;
  const auto path = dir.write("deep.json", "{\"a\": " + nested(100000) + "}");
  // The limit has to act while the text is being read: a parser that called itself for each of the
  // 100000 levels would run out of this stack before it could refuse.
  test::run_with_stack(test::kWindowsMainStack, [&] {
    EXPECT_FALSE(parse_json_strict(nested(100000)).has_value());
    EXPECT_FALSE(parse_json_salvaging(nested(100000)).has_value());
    // Here a value has already been left out when the deep part begins, so the limit must hold in
    // the middle of salvaging too.
    EXPECT_FALSE(parse_json_salvaging("{\"a\": 1e400, \"b\": " + nested(100000) + "}").has_value());
    const JsonFileRead r = read_json_file(path);
    EXPECT_EQ(r.state, JsonFileState::invalid);
    // A refused file gives a null value, not the part that was read before the limit.
    EXPECT_TRUE(r.value.is_null());
  });
}

}  // namespace
}  // namespace zolva
