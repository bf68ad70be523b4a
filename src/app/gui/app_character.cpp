// Logged-in character detection: the application's CharacterDetector holds
// the install folder and scans it; this file carries out what a scan asks for.
#include "app/gui/app.h"
#include "core/gui/contained.h"

namespace zolva {

void App::_init_character_state() {
  character_detector.zolva_install_dir.reset();
  character_detector.forget_character();
}

void App::_poll_logged_in_character() {
  const CharacterPoll poll = character_detector.poll_logged_in_character();
  if (!poll.update_labels) return;
  if (poll.new_character) {
    contained([&] { _assign_unknown_magic_eye_to(poll.name); });
    status_var.set(poll.status_text);
    contained([&] { _refresh_tasks_tree(); });
    contained([&] { _update_stats(); });
  }
  login_char_var.set(poll.character_label);
  contained([&] { _refresh_tasks_character_label(poll.tasks_label); });
}

std::string App::_current_character_name() const { return character_detector.current_character_name(); }

}  // namespace zolva
