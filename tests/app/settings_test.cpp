// The table of the dialog's settings: every key's stored form reads back as
// the value it was written from, and a bad or absent value as its default.
#include "app/settings.h"

#include <gtest/gtest.h>

#include "app/edited_settings.h"

namespace zolva {
namespace {

Settings edited() { return test::edited_settings(); }

// Merges what every step writes into one document, as if all of them had been saved. A key written
// by two steps is reported, because the later step would silently overwrite the earlier one.
Json every_step(const Settings& s) {
  Json cfg = Json::object();
  for (SettingStep step :
       {SettingStep::Opacity, SettingStep::Hotkeys, SettingStep::MeterSections, SettingStep::Sound,
        SettingStep::Display, SettingStep::InstallFolder, SettingStep::LogFolder}) {
    const Json written = settings_json(s, step);
    for (const auto& [key, value] : written.items()) {
      EXPECT_FALSE(cfg.contains(key)) << key << " is written by two steps";
      cfg[key] = value;
    }
  }
  return cfg;
}

TEST(SettingsTable, EverySettingRoundTripsThroughTheFile) {
  for (const Settings& s : {Settings{}, edited()}) {
    const Json cfg = every_step(s);
    // A descriptor whose key no step writes would be a setting that is lost on saving.
    for (const SettingDescriptor& d : setting_descriptors()) EXPECT_TRUE(cfg.contains(d.key)) << d.key;
    EXPECT_EQ(read_settings(cfg), s);
    // The file's text too: numbers and texts survive being written out.
    EXPECT_EQ(read_settings(Json::parse(cfg.dump())), s);
  }
  // The fixture must differ from the defaults in every setting. A setting left at its default
  // would pass the round trip even if it were never written or read.
  EXPECT_NE(edited(), Settings{});
  for (const SettingDescriptor& d : setting_descriptors())
    EXPECT_NE(d.get(edited()), d.get(Settings{})) << d.key << " is not edited by the fixture";
}

// A value of the wrong kind gives the default, while a number out of range is moved to the nearest
// limit: opacity 5 reads as 1.0 and 0 as 0.1. Volume is more lenient than opacity: the text "0.25"
// and the value true are taken as numbers there, but give the default for opacity.
TEST(SettingsTable, AbsentAndBadValuesReadAsTheDefault) {
  const Settings defaults;
  EXPECT_EQ(read_settings(Json::object()), defaults);
  // A document that is no object at all reads like an empty one.
  EXPECT_EQ(read_settings(Json::array({1, 2})), defaults);
  EXPECT_EQ(defaults.overlay_alpha, 0.82);
  EXPECT_EQ(defaults.overlay_hotkey, "Ctrl+Alt+O");
  EXPECT_EQ(defaults.sound_volume, 0.1);
  EXPECT_EQ(defaults.log_dir, ".");

  // Per key, a stored value and the stored form it reads as.
  const struct {
    std::string_view key;
    Json stored;
    Json reads_as;
  } cases[] = {
      {"log_dir", false, "."},
      {"log_dir", " spaced ", " spaced "},  // texts unchanged
      {"zolva_install_dir", nullptr, ""},
      {"zolva_install_dir", 3, ""},
      {"overlay_alpha", "0.5", 0.82},
      {"overlay_alpha", true, 0.82},
      {"overlay_alpha", 5, 1.0},
      {"overlay_alpha", 0, 0.1},
      {"overlay_hotkey", Json::array(), "Ctrl+Alt+O"},
      {"meter_hotkey", "nonsense", "nonsense"},  // normalised by its reader, which says so
      {"reset_hotkey", 1, "Ctrl+Alt+R"},
      {"meter_visibility", Json::array({"elso"}), meter_visibility_json(default_meter_visibility())},
      {"meter_visibility",
       {{"elso", 0}, {"unknown", false}},
       [] {
         MeterVisibility v = default_meter_visibility();
         v["elso"] = false;
         return meter_visibility_json(v);
       }()},
      {"tab_sound_enabled", "all", settings_json(defaults, SettingStep::Sound)["tab_sound_enabled"]},
      {"tab_sound_enabled",
       {{"#ffffff", 1}, {"#123456", true}},
       [] {
         Settings s;
         // The number 1 switches the known colour on, and the unknown colour leaves no entry
         // behind.
         s.tab_sound_enabled["#ffffff"] = true;
         return settings_json(s, SettingStep::Sound)["tab_sound_enabled"];
       }()},
      {"sound_volume", "0.25", 0.25},
      {"sound_volume", true, 1.0},
      {"sound_volume", "loud", 0.1},
      {"sound_volume", -2, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.stored.dump());
    const SettingDescriptor& d = setting_descriptor(c.key);
    // The document holds just this one key, and the result is compared in its stored form, so one
    // table can serve settings of different types.
    EXPECT_EQ(d.get(read_settings(Json{{std::string(c.key), c.stored}})), c.reads_as);
  }
}

// A difference inside a map counts as a change of the whole key. The volume is changed first here
// yet named last, so the order of the result does not follow the order of the edits.
TEST(SettingsTable, ChangedSettingsNameExactlyTheKeysThatDiffer) {
  Settings after;
  EXPECT_TRUE(changed_settings(Settings{}, after).empty());
  after.sound_volume = 0.5;
  after.meter_visibility["magic_eye"] = false;
  EXPECT_EQ(changed_settings(Settings{}, after),
            (std::vector<std::string_view>{"meter_visibility", "sound_volume"}));
}

}  // namespace
}  // namespace zolva
