/*
 * Checks how a task rule is made fit to store and show: fields of loose JSON or editor text are
 * trimmed, bounded or replaced by defaults, and periods, labels and colours are derived from them.
 * Most tests walk a table of inputs and expected results. Where an id or a colour has to be drawn,
 * a scripted random source can be passed in, so the results are fixed and the order of draws
 * counts as well.
 */
#include "tasks/task_rule.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "tasks/task_colors.h"
#include "tasks/task_editor.h"

namespace zolva {
namespace {

// Returns the given numbers in turn, then keeps returning the last one.
RandomSource sequence(std::vector<std::uint64_t> values) {
  // The position lives behind a shared pointer, so copies of the source carry on from one another
  // instead of starting over.
  auto state = std::make_shared<std::pair<std::vector<std::uint64_t>, std::size_t>>(std::move(values), 0);
  return [state] {
    auto& [v, i] = *state;
    // values must not be empty: size() - 1 would wrap and there would be no last number to return.
    return v[std::min(i++, v.size() - 1)];
  };
}

TEST(TaskRule, NormalizesEveryField) {
  // One draw for a new id (0x123456789abc) and three for a pastel colour (190, 191, 245).
  const std::string drawn_id = "123456789abc", pastel = "#bebff5";
  // The task type must match weekly exactly, otherwise it becomes daily. Numbers lose their
  // fraction (2.9 gives 2), but the text 2.5 is no whole number and gives 1. Counts below 1 rise
  // to 1, and text too large stops at the highest long long. An id that is empty, 0, false or null
  // is replaced by a drawn one, while 42 is kept as text.
  const struct {
    Json in;
    TaskRule out;
  } cases[] = {
      {{{"id", "abc"},
        {"title", "　ボス　"},
        {"keyword", " 討伐\t"},
        {"task_type", "weekly"},
        {"target_count", 3},
        {"color", "#ABCDEF"}},
       {"abc", "ボス", "討伐", "weekly", 3, "#abcdef"}},
      {{{"id", 42}, {"title", 7}, {"task_type", "Weekly"}, {"target_count", 2.9}, {"color", " #a1B2c3 "}},
       {"42", "7", "", "daily", 2, "#a1b2c3"}},
      {{{"target_count", "2.5"}, {"color", "abcdef"}}, {drawn_id, "", "", "daily", 1, pastel}},
      {{{"id", ""}, {"target_count", 0}, {"color", "#abc"}}, {drawn_id, "", "", "daily", 1, pastel}},
      {{{"id", 0}, {"target_count", -4}, {"color", 123}}, {drawn_id, "", "", "daily", 1, pastel}},
      {{{"id", nullptr}, {"target_count", "３"}, {"task_type", nullptr}},
       {drawn_id, "", "", "daily", 3, pastel}},
      {{{"id", false}, {"target_count", " +12 "}, {"task_type", "week"}},
       {drawn_id, "", "", "daily", 12, pastel}},
      {{{"target_count", true}}, {drawn_id, "", "", "daily", 1, pastel}},
      {{{"target_count", "99999999999999999999999"}},
       {drawn_id, "", "", "daily", std::numeric_limits<long long>::max(), pastel}},
      {Json::object(), {drawn_id, "", "", "daily", 1, pastel}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.dump());
    // Each case gets a new source, so where draws are needed the first makes the id and the next
    // three, 0, 1 and 55, are added to 190 for the colour.
    EXPECT_EQ(normalize_task_rule(c.in, sequence({0x123456789abcULL, 0, 1, 55})), c.out);
  }
}

// The cleaning skips rules already clean: exactly those that normalising
// gives back unchanged and that it keeps.
TEST(TaskRule, CleanRulesAreThoseNormalisingKeepsAsTheyAre) {
  const TaskRule good{"abc", "Title", "kw", "weekly", 3, "#aabbcc"};
  struct Case {
    const char* what;
    void (*change)(TaskRule&);
    bool clean;
  };
  const Case cases[] = {
      {"as it is", [](TaskRule&) {}, true},
      {"no id", [](TaskRule& r) { r.id.clear(); }, false},
      {"blank title", [](TaskRule& r) { r.title.clear(); }, false},
      {"title with a blank", [](TaskRule& r) { r.title = "Title "; }, false},
      {"keyword with an ideographic space", [](TaskRule& r) { r.keyword = "\u3000kw"; }, false},
      {"type in capitals", [](TaskRule& r) { r.task_type = "Weekly"; }, false},
      {"target 0", [](TaskRule& r) { r.target_count = 0; }, false},
      {"colour in capitals", [](TaskRule& r) { r.color = "#AABBCC"; }, false},
      {"no colour", [](TaskRule& r) { r.color.clear(); }, false},
  };
  // A clean rule must use none of these draws; a drawn id or colour would make the result differ
  // from r.
  const RandomSource rng = sequence({7, 8, 9});
  for (const Case& c : cases) {
    TaskRule r = good;
    c.change(r);
    EXPECT_EQ(task_rule_is_clean(r), c.clean) << c.what;
    if (c.clean) {
      EXPECT_EQ(normalize_task_rule(task_rule_to_json(r), rng), r) << c.what;
    }
  }
}

TEST(TaskRule, WrittenFieldOrder) {
  EXPECT_EQ(
      task_rule_to_json({"i", "t", "k", "weekly", 2, "#000000"}).dump(),
      R"({"id":"i","title":"t","keyword":"k","task_type":"weekly","target_count":2,"color":"#000000"})");
  // Twelve hex digits are the low 48 bits, so the leading fedc is dropped.
  EXPECT_EQ(new_task_id(sequence({0xfedcba9876543210ULL})), "ba9876543210");
}

TEST(TaskRule, WholeNumbersFromTextAcceptAnyScriptsDigits) {
  // An empty optional means refused, which differs from a valid 0 as in -0. Decimals, inner
  // blanks, underscores and the typographic minus sign are refused.
  const struct {
    const char* text;
    std::optional<long long> value;
  } cases[] = {
      {"3", 3},    {" -2 ", -2}, {"+7", 7}, {"０３", 3}, {"٣", 3},    {"१०", 10}, {"-0", 0},
      {"3.0", {}}, {"", {}},     {"+", {}}, {"1 2", {}}, {"1_0", {}}, {"x", {}},  {"−2", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_whole_number_text(c.text), c.value);
  }
}

TEST(TaskRule, PeriodKeys) {
  // The weekly key is the date of that week's Monday: Sunday 9 June goes back six days to 3 June,
  // and 1 January 2025, a Wednesday, goes back two into December.
  const struct {
    int y, m, d;
    const char* daily;
    const char* weekly;
  } cases[] = {
      {2024, 6, 9, "2024-06-09", "2024-06-03"},   // Sunday
      {2024, 6, 10, "2024-06-10", "2024-06-10"},  // Monday: both the same
      {2025, 1, 1, "2025-01-01", "2024-12-30"},   // Wednesday across the year
      {2024, 3, 3, "2024-03-03", "2024-02-26"},   // across a leap February
  };
  for (const auto& c : cases) {
    LocalDateTime t{c.y, c.m, c.d, 23, 59, 59, weekday_of(c.y, c.m, c.d)};
    EXPECT_EQ(current_period_key("daily", t), c.daily);
    EXPECT_EQ(current_period_key("weekly", t), c.weekly);
    EXPECT_EQ(current_period_key("Weekly", t), c.daily);
  }
}

TEST(TaskRule, TypeLabelsBothWays) {
  EXPECT_EQ(task_type_label("daily"), "日課");
  EXPECT_EQ(task_type_label("weekly"), "週課");
  EXPECT_EQ(task_type_label("monthly"), "日課");
  const struct {
    const char* ui;
    const char* type;
  } cases[] = {{"日課", "daily"},  {" 週課　", "weekly"}, {"weekly", "weekly"},
               {"daily", "daily"}, {"WEEKLY", "daily"},   {"", "daily"}};
  for (const auto& c : cases) EXPECT_EQ(task_type_from_ui(c.ui), c.type) << c.ui;
}

TEST(TaskColors, NormalizeHexColor) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"#ABCDEF", "#abcdef"}, {" #a1B2c3　", "#a1b2c3"}, {"abcdef", "fb"}, {"#abc", "fb"},
               {"#abcdeg", "fb"},      {"#abcdef0", "fb"},        {"", "fb"}};
  for (const auto& c : cases) EXPECT_EQ(normalize_hex_color(c.in, "fb"), c.out) << c.in;
  EXPECT_EQ(normalize_hex_color("nope"), "#d6e8ff");
}

TEST(TaskColors, TextColorThreshold) {
  // A luminance of 186 or more takes the dark text. For a grey it equals the channel value: ba is
  // 186 and b9 is 185.
  const struct {
    const char* bg;
    const char* text;
  } cases[] = {
      {"#bababa", "#231933"},                                                // luminance exactly 186
      {"#b9b9b9", "#f7f1ff"},                                                // 185
      {"#00ff00", "#f7f1ff"},                                                // 149.7
      {"#FFFFFF", "#231933"}, {"#000000", "#f7f1ff"}, {"bogus", "#231933"},  // the default #d6e8ff is light
  };
  for (const auto& c : cases) EXPECT_EQ(text_color_for_bg(c.bg), c.text) << c.bg;
}

TEST(TaskColors, PastelColorsStayInRangeAndTakeDarkText) {
  EXPECT_EQ(generate_pastel_color(sequence({0})), "#bebebe");
  EXPECT_EQ(generate_pastel_color(sequence({55})), "#f5f5f5");
  const RandomSource rng = default_random_source();
  for (int i = 0; i < 500; ++i) {
    const std::string c = generate_pastel_color(rng);
    ASSERT_EQ(normalize_hex_color(c, ""), c);
    for (int k = 0; k < 3; ++k) {
      const int v = std::stoi(c.substr(1 + 2 * k, 2), nullptr, 16);
      ASSERT_GE(v, 190);
      ASSERT_LE(v, 245);
    }
    // With the three channels at 190 or more the luminance cannot fall below 190, which lies above
    // the limit of 186.
    ASSERT_EQ(text_color_for_bg(c), "#231933");
  }
}

TEST(TaskEditor, ReadsFieldsAndRefusesBadCounts) {
  // A blank title or keyword is reported first, so the last row gets that message although its
  // count x is bad too. A whole number below 1 is raised to 1, not refused.
  const struct {
    const char* title;
    const char* keyword;
    const char* count;
    std::optional<long long> target;
    const char* error;
  } cases[] = {
      {"t", "k", "０３", 3, ""},
      {"t", "k", "0", 1, ""},
      {"t", "k", "-2", 1, ""},
      {"t", "k", "3.0", {}, "回数は1以上の数値で入力してください"},
      {"t", "k", "", {}, "回数は1以上の数値で入力してください"},
      {"　", "k", "1", {}, "タイトルとキーワードは必須です"},
      {"t", " ", "x", {}, "タイトルとキーワードは必須です"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const TaskEditorResult r =
        read_task_editor(c.title, c.keyword, "週課", c.count, "#ABCDEF", sequence({0}));
    EXPECT_EQ(r.error, c.error);
    // Stops here on a mismatch, because *c.target below needs a value.
    ASSERT_EQ(r.rule.has_value(), c.target.has_value());
    if (r.rule) {
      EXPECT_EQ(r.rule->target_count, *c.target);
      EXPECT_EQ(r.rule->task_type, "weekly");
      EXPECT_EQ(r.rule->color, "#abcdef");
    }
  }
  EXPECT_EQ(read_task_editor("t", "k", "日課", "1", "bad", sequence({0})).rule->color, "#bebebe");
}

}  // namespace
}  // namespace zolva
