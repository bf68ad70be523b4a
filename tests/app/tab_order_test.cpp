#include "app/tab_order.h"

#include <gtest/gtest.h>

namespace zolva {
namespace {

using Keys = std::vector<std::string>;

TEST(TabOrderTest, ArrangesPresentTabsByTheRememberedOrder) {
  struct Case {
    Keys present, preferred, want;
  };
  const Case cases[] = {
      {{"ALL", "#ffffff"}, {}, {"ALL", "#ffffff"}},  // no order: as they came
      {{"ALL", "#ffffff"}, {"#ffffff", "ALL"}, {"#ffffff", "ALL"}},
      {{"ALL"}, {"#ffffff", "ALL"}, {"ALL"}},  // absent keys take no place
      {{"ALL", "#123456", "#ff64ff", "#ffffff"},
       {"#ffffff", "ALL"},
       {"#ffffff", "ALL", "#123456", "#ff64ff"}},
      {{"#a", "#b", "#c"}, {"#c", "#zz", "#a"}, {"#c", "#a", "#b"}},
      {{"ALL", "#a"}, {"#a", "#a", "#a"}, {"#a", "ALL"}},  // a repeated key stays sane
  };
  for (const Case& c : cases) {
    EXPECT_EQ(arrange_tabs(c.present, c.preferred), c.want);
  }
}

// Many labels (a hand-edited file): each key keeps the place where it was
// first set and takes the last label given, defaults included; the map
// writes back in that order. Time stays linear (bench/config_lists_bench).
TEST(TabOrderTest, ManyLabelsKeepFirstPlaceAndLastLabel) {
  std::string text = R"({"tab_labels": {)";
  for (int i = 0; i < 3000; ++i)
    text += "\"#" + std::to_string(i % 2000) + "\": \"l" + std::to_string(i) + "\", ";
  text += R"("#ffffff": "白"}})";
  const TabLabelMap labels = read_tab_preferences(Json::parse(text)).labels;
  ASSERT_EQ(labels.entries().size(), default_tab_labels().size() + 2000);
  EXPECT_EQ(labels.entries()[1], std::make_pair(std::string("#ffffff"), std::string("白")));
  EXPECT_EQ(labels.entries()[default_tab_labels().size()].first, "#0");
  EXPECT_EQ(labels.label_for("#0"), "l2000");
  EXPECT_EQ(labels.label_for("#1999"), "l1999");
  EXPECT_EQ(labels.label_for("#nope"), "#nope");
  EXPECT_TRUE(labels.contains("#1500"));
  EXPECT_FALSE(labels.contains("#2000"));
  const Json written = labels.to_json();
  ASSERT_EQ(written.size(), labels.entries().size());
  std::size_t i = 0;
  for (const auto& [key, value] : written.items()) {
    EXPECT_EQ(key, labels.entries()[i].first);
    EXPECT_EQ(value, labels.entries()[i].second);
    ++i;
  }
}

TEST(TabOrderTest, ReadsPreferencesTolerantly) {
  const Json cfg = Json::parse(R"({
    "tab_order": ["#ffffff", 5, "ALL"],
    "selected_tab": "#ff64ff",
    "tab_labels": {"#ffffff": "白", "#123456": "自作", "#ff6464": 7}
  })");
  const TabPreferences p = read_tab_preferences(cfg);
  EXPECT_EQ(p.order, (Keys{"#ffffff", "ALL"}));
  EXPECT_EQ(p.selected, "#ff64ff");
  EXPECT_EQ(p.labels.label_for("#ffffff"), "白");
  EXPECT_EQ(p.labels.label_for("#123456"), "自作");
  EXPECT_EQ(p.labels.label_for("#ff6464"), "システム2");  // not a text: default kept
  EXPECT_EQ(p.labels.label_for("#abcdef"), "#abcdef");    // no label: the key itself
  // The saved map holds the nine defaults first, then the additions.
  const Json saved = p.labels.to_json();
  ASSERT_EQ(saved.size(), 10u);
  EXPECT_EQ(saved.begin().key(), "ALL");
  EXPECT_EQ(saved["#123456"], "自作");

  const TabPreferences wrong =
      read_tab_preferences(Json::parse(R"({"tab_order": {"a": 1}, "tab_labels": []})"));
  EXPECT_TRUE(wrong.order.empty());
  EXPECT_EQ(wrong.selected, "ALL");
  EXPECT_EQ(wrong.labels.label_for("ALL"), "全体");
}

}  // namespace
}  // namespace zolva
