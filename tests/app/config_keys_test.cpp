/*
 * Hands small in-memory configurations to the typed readers and checks what each returns for
 * values that are absent, out of range or of another type. The readers differ in how much they
 * convert: cfg_bool judges any type, the alpha accepts only numbers, and the volume also takes
 * booleans and numeric text.
 */
#include "app/config_keys.h"

#include <gtest/gtest.h>

namespace zolva {
namespace {

TEST(ConfigKeys, BooleanKeysFollowTruthiness) {
  const struct {
    Json value;
    bool expected;
  } cases[] = {
      {true, true},
      {false, false},
      {1, true},
      {0, false},
      {0.0, false},
      {-0.5, true},
      {"", false},
      {"false", true},
      {Json::array(), false},
      {Json::array({0}), true},
      {Json::object(), false},
      {nullptr, false},
  };
  // Only emptiness counts for texts and lists, not their content: "false" and [0] are both true.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(cfg_bool({{"topmost", c.value}}, cfgkey::TOPMOST), c.expected);
  }
  EXPECT_FALSE(cfg_bool(Json::object(), cfgkey::TOPMOST));
  // A configuration that is not an object reads as if the key were absent.
  EXPECT_FALSE(cfg_bool(Json::array({1}), cfgkey::TOPMOST));
}

// Numbers are clamped to 0.1..1.0, so 5 gives 1.0 and 0 gives 0.1; everything else, true included,
// gives the default 0.82.
TEST(ConfigKeys, OverlayAlphaTakesNumbersOnlyAndClamps) {
  const struct {
    Json value;
    double expected;
  } cases[] = {
      {5, 1.0}, {0, 0.1}, {0.5, 0.5}, {-3.0, 0.1}, {"0.5", 0.82}, {true, 0.82}, {nullptr, 0.82},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_DOUBLE_EQ(cfg_overlay_alpha({{"overlay_alpha", c.value}}), c.expected);
  }
  EXPECT_DOUBLE_EQ(cfg_overlay_alpha(Json::object()), 0.82);
}

// Text is parsed first and clamped afterwards: "-0.5" ends at 0.0, while "abc", "inf" and
// hexadecimal text fall back to 0.1.
TEST(ConfigKeys, SoundVolumeForms) {
  const struct {
    Json value;
    double expected;
  } cases[] = {
      {0.5, 0.5},     {3, 1.0},      {-1, 0.0},    {true, 1.0},     {false, 0.0},   {"0.25", 0.25},
      {" 0.3 ", 0.3}, {"1e-1", 0.1}, {".5", 0.5},  {"-0.5", 0.0},   {"０.５", 0.5}, {"abc", 0.1},
      {"", 0.1},      {"inf", 0.1},  {"nan", 0.1}, {"0x1p-1", 0.1}, {"0.5.1", 0.1}, {Json::array(), 0.1},
      {nullptr, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_DOUBLE_EQ(cfg_sound_volume({{"sound_volume", c.value}}), c.expected);
  }
}

TEST(ConfigKeys, ListAndObjectKeysIgnoreOtherTypes) {
  // The nested braces make tab_order an object, while tab_labels is a list: each is the opposite
  // of what its reader accepts.
  const Json cfg = {{"tab_order", {{"#ffffff", 1}}},
                    {"tab_labels", Json::array({"x"})},
                    {"task_rules", Json::array({Json::object()})},
                    {"selected_tab", 3}};
  EXPECT_EQ(cfg_list(cfg, cfgkey::TAB_ORDER), Json::array());
  EXPECT_EQ(cfg_object(cfg, cfgkey::TAB_LABELS), Json::object());
  EXPECT_EQ(cfg_list(cfg, cfgkey::TASK_RULES).size(), 1u);
  EXPECT_EQ(cfg_text(cfg, cfgkey::SELECTED_TAB, DEFAULT_SELECTED_TAB), "ALL");
  EXPECT_EQ(cfg_text({{"selected_tab", "#ff0000"}}, cfgkey::SELECTED_TAB, "ALL"), "#ff0000");
}

}  // namespace
}  // namespace zolva
