#pragma once
// A settings value with every setting away from its default, each one a
// value the dialog's controls can show exactly.
#include "app/settings.h"

namespace zolva::test {

inline Settings edited_settings() {
  Settings s;
  s.log_dir = "C:\\Logs\\チャット";
  s.zolva_install_dir = "/games/zolva";
  s.overlay_alpha = 0.5;
  s.overlay_hotkey = "Ctrl+Shift+P";
  s.meter_hotkey = "Ctrl+Alt+M";
  s.reset_hotkey = "Alt+F9";
  s.meter_visibility["elso"] = false;
  s.meter_visibility["recent_chart"] = false;
  s.sound_volume = 0.3;
  s.tab_sound_enabled["#ff64ff"] = true;
  return s;
}

}  // namespace zolva::test
