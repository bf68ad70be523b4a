/*
 * One table drives all reading, writing and comparing of settings: each row pairs a key with a get
 * and a read function, and the loops at the end call these without knowing the field's type.
 * Reading starts from a default Settings and lets each row fill in its field. Writing picks the
 * rows of one step, and comparing looks at the stored forms. Most rows use the small templates;
 * fields with rules of their own have their own functions.
 */
#include "app/settings.h"

#include <array>
#include <cassert>

#include "app/config_keys.h"
#include "app/tab_order.h"

namespace zolva {

namespace {

using C = SettingControl;
using S = SettingStep;

// A bad value reads as the field's initialiser, so a default is written
// once, in Settings.
const Settings& defaults() {
  // Built on first use and then shared, so a fallback doesn't make a new Settings each time.
  static const Settings d;
  return d;
}

// The stored form of a text, number or boolean field.
template <auto field>
Json value_of(const Settings& s) {
  // The field is a template argument, so each instance is a plain function whose address fits the
  // row's get pointer.
  return s.*field;
}
// Texts are used unchanged.
template <std::string Settings::*field>
void read_text(const SettingDescriptor& row, const Json& cfg, Settings& s) {
  s.*field = cfg_text(cfg, row.key, defaults().*field);
}
template <bool Settings::*field>
[[maybe_unused]] void read_flag(const SettingDescriptor& row, const Json& cfg, Settings& s) {
  s.*field = cfg_flag(cfg, row.key, defaults().*field);
}

// The row is ignored: cfg_overlay_alpha takes the whole configuration, so a changed key in the
// table would not change what is read here.
void read_alpha(const SettingDescriptor&, const Json& cfg, Settings& s) {
  s.overlay_alpha = cfg_overlay_alpha(cfg);
}
void read_sections(const SettingDescriptor& row, const Json& cfg, Settings& s) {
  s.meter_visibility = read_meter_visibility(cfg_value(cfg, row.key));
}
Json sections_of(const Settings& s) { return meter_visibility_json(s.meter_visibility); }
void read_tab_sounds(const SettingDescriptor&, const Json& cfg, Settings& s) {
  s.tab_sound_enabled = read_tab_sound_enabled(cfg);
}
Json tab_sounds_of(const Settings& s) {
  // Starting from an object makes an empty map "{}" and not null.
  Json out = Json::object();
  for (const auto& [key, on] : s.tab_sound_enabled) out[key] = on;
  return out;
}
void read_volume(const SettingDescriptor&, const Json& cfg, Settings& s) {
  s.sound_volume = cfg_sound_volume(cfg);
}

// The size must equal the number of rows: a spare one would have null get and read pointers, which
// the loops below call. The two numbers are a slider's low and high; rows with other controls put
// 0 there. Row order is the order in which keys are reported and written.
constexpr std::array<SettingDescriptor, 9> TABLE{{
    {cfgkey::LOG_DIR, C::Folder, S::LogFolder, "ログフォルダ", 0, 0, value_of<&Settings::log_dir>,
     read_text<&Settings::log_dir>},
    {cfgkey::ZOLVA_INSTALL_DIR, C::Folder, S::InstallFolder, "Zolvaインストールフォルダ", 0, 0,
     value_of<&Settings::zolva_install_dir>, read_text<&Settings::zolva_install_dir>},
    {cfgkey::OVERLAY_ALPHA, C::Slider, S::Opacity, "透過度 (オーバーレイ時)", MIN_OVERLAY_ALPHA,
     MAX_OVERLAY_ALPHA, value_of<&Settings::overlay_alpha>, read_alpha},
    {cfgkey::OVERLAY_HOTKEY, C::Hotkey, S::Hotkeys, "オーバーレイ", 0, 0, value_of<&Settings::overlay_hotkey>,
     read_text<&Settings::overlay_hotkey>},
    {cfgkey::METER_HOTKEY, C::Hotkey, S::Hotkeys, "計測開始/停止", 0, 0, value_of<&Settings::meter_hotkey>,
     read_text<&Settings::meter_hotkey>},
    {cfgkey::RESET_HOTKEY, C::Hotkey, S::Hotkeys, "計測リセット", 0, 0, value_of<&Settings::reset_hotkey>,
     read_text<&Settings::reset_hotkey>},
    {cfgkey::METER_VISIBILITY, C::Switches, S::MeterSections, "計測画面の表示", 0, 0, sections_of,
     read_sections},
    {cfgkey::TAB_SOUND_ENABLED, C::Switches, S::Sound, "通知音", 0, 0, tab_sounds_of, read_tab_sounds},
    {cfgkey::SOUND_VOLUME, C::Slider, S::Sound, "音量", 0.0, 1.0, value_of<&Settings::sound_volume>,
     read_volume},
}};

}  // namespace

// Reading an empty configuration gives the value for each key when nothing is stored. Settings
// uses it as an initialiser, so it must not call defaults(), which builds a Settings.
std::map<std::string, bool> Settings::silent_tab_sounds() { return read_tab_sound_enabled(Json::object()); }

std::span<const SettingDescriptor> setting_descriptors() { return TABLE; }

const SettingDescriptor& setting_descriptor(std::string_view key) {
  for (const SettingDescriptor& d : TABLE)
    if (d.key == key) return d;
  // Stops a debug build; with asserts off, the caller gets the first row, the log folder's.
  assert(false && "no such setting");
  return TABLE.front();
}

Settings read_settings(const Json& cfg, std::span<const SettingDescriptor> table) {
  // A field without a row in the table keeps its initialiser.
  Settings s;
  for (const SettingDescriptor& d : table) d.read(d, cfg, s);
  return s;
}

// Sound gives an object of two keys, Hotkeys one of three. A step without rows, as Display is in
// the built-in table, gives an empty object.
Json settings_json(const Settings& s, SettingStep step, std::span<const SettingDescriptor> table) {
  Json out = Json::object();
  for (const SettingDescriptor& d : table)
    if (d.step == step) out[std::string(d.key)] = d.get(s);
  return out;
}

// Comparing stored forms lets one test serve texts, numbers and objects alike. The keys returned
// are views of the table's own, not copies.
std::vector<std::string_view> changed_settings(const Settings& before, const Settings& after,
                                               std::span<const SettingDescriptor> table) {
  std::vector<std::string_view> keys;
  for (const SettingDescriptor& d : table)
    if (d.get(before) != d.get(after)) keys.push_back(d.key);
  return keys;
}

}  // namespace zolva
