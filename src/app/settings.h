#pragma once
// The settings that the settings dialog edits, as one value read once from
// the configuration, and the table that says for each one its key, how a
// stored value is read and written, which control edits it and in which of
// the dialog's writes it is stored. A new setting is a field here (its
// initialiser is the default), a row of the table, and the code that reads it.
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/config_keys.h"
#include "core/json_file.h"
#include "desktop/hotkey_settings.h"
#include "meter/meter_visibility.h"

namespace zolva {

struct Settings {
  std::string log_dir{DEFAULT_LOG_DIR};
  // The text stored: the resolved folder, or "" for none.
  std::string zolva_install_dir;
  double overlay_alpha = DEFAULT_OVERLAY_ALPHA;
  // As typed or stored; the hotkey readers normalise them.
  std::string overlay_hotkey{DEFAULT_OVERLAY_HOTKEY};
  std::string meter_hotkey{DEFAULT_METER_HOTKEY};
  std::string reset_hotkey{DEFAULT_RESET_HOTKEY};
  MeterVisibility meter_visibility = default_meter_visibility();
  double sound_volume = DEFAULT_SOUND_VOLUME;
  // Exactly the eight sounding colour keys.
  std::map<std::string, bool> tab_sound_enabled = silent_tab_sounds();

  static std::map<std::string, bool> silent_tab_sounds();
  bool operator==(const Settings&) const = default;
};

// Which control of the dialog edits a setting.
enum class SettingControl {
  Folder,    // a text field with a "参照..." button
  Slider,    // a fraction between low and high, its percent beside it
  Hotkey,    // a text field
  Switches,  // one check box per key of an object of booleans
  Check,     // one check box ("表示", under the opacity)
};

// The dialog's writes, in the order "保存して適用" makes them; each is one
// write of the configuration file.
enum class SettingStep {
  Opacity,
  Hotkeys,
  MeterSections,
  Sound,
  Display,  // check boxes that have no step of their own
  InstallFolder,
  LogFolder,  // written by the switch to the new folder
};

struct SettingDescriptor {
  std::string_view key;
  SettingControl control;
  SettingStep step;
  std::string_view caption;      // the dialog's caption; a Check's text
  double low = 0.0, high = 1.0;  // Slider
  // The stored form of the setting (a text, number, boolean or object).
  Json (*get)(const Settings&);
  // Reads the row's key from a configuration into the setting. Absent, or
  // of a type the key does not take, it reads as the key's default.
  void (*read)(const SettingDescriptor& row, const Json& cfg, Settings&);
};

// Every setting, in the dialog's order within each step.
std::span<const SettingDescriptor> setting_descriptors();
// The row of a key; a key outside the table is a programming error.
const SettingDescriptor& setting_descriptor(std::string_view key);

// Every setting of `table` read from the configuration.
Settings read_settings(const Json& cfg, std::span<const SettingDescriptor> table = setting_descriptors());

// One write of the dialog: every setting of the step, in table order.
Json settings_json(const Settings& s, SettingStep step,
                   std::span<const SettingDescriptor> table = setting_descriptors());

// The keys whose stored form differs between two values.
std::vector<std::string_view> changed_settings(
    const Settings& before, const Settings& after,
    std::span<const SettingDescriptor> table = setting_descriptors());

}  // namespace zolva
