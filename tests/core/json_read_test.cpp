#include "core/json_read.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/small_stack.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

std::string nested(std::size_t depth, const std::string& inner = "1") {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += i % 2 ? "{\"k\": " : "[";
  text += inner;
  for (std::size_t i = depth; i-- > 0;) text += i % 2 ? "}" : "]";
  return text;
}

// Members in file order, compared as text: Json equality would not show a
// change of order in the printed form.
std::string order_of(const Json& j) { return j.dump(); }

TEST(ParseJson, ReadsWhatTheFilesHoldInOrder) {
  const struct {
    const char* name;
    std::string text;
    std::optional<std::string> expected;  // compact form; nothing when refused
  } cases[] = {
      {"plain object", R"({"b": 1, "a": [true, null, 1.5, -2, "x"]})", R"({"b":1,"a":[true,null,1.5,-2,"x"]})"},
      {"byte-order mark skipped", "\xEF\xBB\xBF{\"a\": 1}", R"({"a":1})"},
      {"a mark alone is no document", "\xEF\xBB\xBF", std::nullopt},
      {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBF{\"a\": 1}", std::nullopt},
      {"mark after white space", " \xEF\xBB\xBF{}", std::nullopt},
      {"later duplicate takes the earlier place", R"({"a": 1, "b": 2, "a": {"c": 3}})", R"({"a":{"c":3},"b":2})"},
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
    EXPECT_EQ(parsed ? std::optional(order_of(*parsed)) : std::nullopt, c.expected);
  }
}

// Large objects take another path for the duplicate check than small ones.
TEST(ParseJson, LargeObjectKeepsOrderAndDuplicatesLikeASmallOne) {
  std::string text = "{";
  Json expected = Json::object();
  for (int i = 0; i < 100; ++i) {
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

TEST(ParseJson, DeepDocumentsAreRefusedWithoutExhaustingASmallStack) {
  test::TempDir dir;
  const auto path = dir.write("deep.json", "{\"a\": " + nested(100000) + "}");
  test::run_with_stack(test::kWindowsMainStack, [&] {
    EXPECT_FALSE(parse_json_strict(nested(100000)).has_value());
    const JsonFileRead r = read_json_file(path);
    EXPECT_EQ(r.state, JsonFileState::invalid);
    EXPECT_TRUE(r.value.is_null());
  });
}

}  // namespace
}  // namespace zolva
