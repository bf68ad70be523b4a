// Logged-in character detection from the game's profile files.
#include "app/gui/app.h"

namespace zolva {

void App::_init_character_state() {}

void App::_poll_logged_in_character() {}

std::string App::_current_character_name() const { return "(unknown)"; }

}  // namespace zolva
