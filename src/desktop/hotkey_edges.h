#pragma once
// Turns the two views of the global hotkeys (the window system's hotkey
// messages and the live key states) into actions, one per press.
#include <array>
#include <vector>

#include "desktop/hotkey.h"

namespace zolva {

enum class HotkeyAction { overlay = 0, meter = 1, reset = 2 };

// Overlay, meter, reset: the order of registration and of acting.
using HotkeyTriple = std::array<HotkeySpec, 3>;

struct KeyStates {
  bool ctrl = false, alt = false, shift = false;  // either side
  std::array<bool, 3> key{};                      // the main key of each combination
};

// A combination is "down" from the moment either view saw it pressed until
// the poll sees it released. A press acts when its combination goes down,
// so a press that both views see, and the auto-repeat of a held one, act
// once. The hotkey messages of a press are always taken before the poll that
// could see its release, so a message never belongs to an older press.
struct HotkeyEdges {
  bool combo_o_down = false;
  bool combo_s_down = false;
  bool combo_r_down = false;

  // Hotkey ids taken from the message queue, in arrival order. The window
  // system delivers an identical combination to one id only; each
  // combination equal to it acts too, in order.
  std::vector<HotkeyAction> on_messages(const std::vector<int>& ids, const HotkeyTriple& specs);
  // The live key states: a combination is fully pressed when its key is
  // down and the modifiers down are exactly its own.
  std::vector<HotkeyAction> on_poll(const KeyStates& keys, const HotkeyTriple& specs);

 private:
  bool& down(int i) { return i == 0 ? combo_o_down : i == 1 ? combo_s_down : combo_r_down; }
};

}  // namespace zolva
