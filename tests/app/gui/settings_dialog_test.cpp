// The settings dialog on its own: each row of the settings table gets its
// control, shows the value it was given and reads back what it shows.
#include "app/gui/settings_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

#include "app/config_keys.h"
#include "app/edited_settings.h"

namespace zolva {
namespace {

SettingsDialogModel model_of(const Settings& initial) {
  SettingsDialogModel m;
  m.initial = initial;
  auto& sections = m.switch_labels[std::string(cfgkey::METER_VISIBILITY)];
  for (const auto& [key, label] : METER_VISIBILITY_LABELS) sections.emplace_back(key, label);
  for (const auto& [key, on] : initial.tab_sound_enabled)
    m.switch_labels[std::string(cfgkey::TAB_SOUND_ENABLED)].emplace_back(key, key);
  return m;
}

TEST(SettingsDialogControls, EveryRowShowsItsValueAndReadsItBack) {
  const Settings s = test::edited_settings();
  for (const Settings& initial : {Settings{}, s}) {
    SettingsDialog dlg(model_of(initial));
    EXPECT_EQ(dlg.values(), initial);
    for (const SettingDescriptor& d : setting_descriptors()) {
      const std::string key(d.key);
      const bool bound = dlg.text_edits.count(key) + dlg.sliders.count(key) + dlg.switches.count(key) +
                             dlg.checks.count(key) ==
                         1;
      EXPECT_TRUE(bound) << key << " has no control, or more than one";
    }
  }

  // What is typed or ticked is what the dialog gives.
  SettingsDialog dlg(model_of(Settings{}));
  dlg.text_edits.at("meter_hotkey")->setText(QStringLiteral("shift-ctrl-m"));
  dlg.sliders.at("sound_volume")->setValue(450);
  dlg.switches.at("meter_visibility").at("magic_eye")->setChecked(false);
  const Settings v = dlg.values();
  EXPECT_EQ(v.meter_hotkey, "shift-ctrl-m");  // as typed; applying normalises it
  EXPECT_DOUBLE_EQ(v.sound_volume, 0.45);
  EXPECT_FALSE(meter_visible(v.meter_visibility, "magic_eye"));
  EXPECT_TRUE(meter_visible(v.meter_visibility, "elso"));
}

// A plain switch needs no code in the dialog: its row gives it a check box
// in the display frame, bound both ways.
TEST(SettingsDialogControls, ACheckRowGetsABoxBoundToItsSetting) {
  static constexpr SettingDescriptor rows[] = {{
      "hide_elso",
      SettingControl::Check,
      SettingStep::Display,
      "ELSO を隠す",
      0,
      0,
      [](const Settings& s) -> Json { return !meter_visible(s.meter_visibility, "elso"); },
      [](const SettingDescriptor& row, const Json& cfg, Settings& s) {
        s.meter_visibility["elso"] = !cfg_flag(cfg, row.key, false);
      },
  }};
  Settings initial;
  initial.meter_visibility["elso"] = false;
  SettingsDialogModel m = model_of(initial);
  m.table = rows;
  SettingsDialog dlg(m);
  ASSERT_EQ(dlg.checks.size(), 1u);
  QCheckBox* box = dlg.checks.at("hide_elso");
  EXPECT_EQ(box->text(), QStringLiteral("ELSO を隠す"));
  EXPECT_TRUE(box->isChecked());
  box->setChecked(false);
  EXPECT_TRUE(meter_visible(dlg.values().meter_visibility, "elso"));
  EXPECT_EQ(read_settings(Json{{"hide_elso", true}}, rows).meter_visibility.at("elso"), false);
  EXPECT_EQ(read_settings(Json::object(), rows).meter_visibility.at("elso"), true);
}

}  // namespace
}  // namespace zolva
