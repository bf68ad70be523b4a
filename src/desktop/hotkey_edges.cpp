/*
 * Finds the moment a combination goes down. Both methods share the three down flags: messages only
 * raise them, while a poll sets them to the live state, so a press must be seen released before it
 * can act again.
 */
#include "desktop/hotkey_edges.h"

namespace zolva {

std::vector<HotkeyAction> HotkeyEdges::on_messages(const std::vector<int>& ids, const HotkeyTriple& specs) {
  std::vector<HotkeyAction> acts;
  for (const int id : ids) {
    // The ids are consecutive, so 40963 gives index 2; foreign ids are skipped.
    const int which = id - HOTKEY_ID_OVERLAY;
    if (which < 0 || which > 2) continue;
    for (int i = 0; i < 3; ++i) {
      if (specs[i].mods != specs[which].mods || specs[i].vk != specs[which].vk || down(i)) continue;
      down(i) = true;
      acts.push_back(static_cast<HotkeyAction>(i));
    }
  }
  return acts;
}

std::vector<HotkeyAction> HotkeyEdges::on_poll(const KeyStates& keys, const HotkeyTriple& specs) {
  std::vector<HotkeyAction> acts;
  for (int i = 0; i < 3; ++i) {
    const HotkeySpec& s = specs[i];
    const bool pressed =
        keys.ctrl == s.need_ctrl && keys.alt == s.need_alt && keys.shift == s.need_shift && keys.key[i];
    if (pressed && !down(i)) acts.push_back(static_cast<HotkeyAction>(i));
    down(i) = pressed;
  }
  return acts;
}

}  // namespace zolva
