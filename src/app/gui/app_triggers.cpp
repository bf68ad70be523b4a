// The player's triggers: the application forwards to its trigger panel
// (triggers/gui/trigger_panel.h), which owns the triggers, the running timers,
// both overlays and the trigger window. Live lines reach it from the line
// dispatch; the sound and the voice go through the desktop panel.
#include <fstream>

#include "app/gui/app.h"
#include "core/path_utf8.h"
#include "ingest/entry.h"
#include "ingest/line_splitter.h"

namespace zolva {

namespace {

TriggerLogLine shown_line(const Entry& e) {
  std::string scratch;
  return TriggerLogLine{e.bracket_time, e.color, std::string(trigger_shown_text(e.message, scratch))};
}

}  // namespace

TriggerPanelHost App::_trigger_panel_host() {
  return TriggerPanelHost{
      .status_var = status_var,
      .character = [this] { return _trigger_character(); },
      .tab_names = [this] { return chat_tabs.tab_labels.entries(); },
      .play_sound =
          [this](const std::string& wav) {
            _trace("_play_trigger_sound", wav);
            desktop_panel.play_sound_file(path_from_utf8(wav));
          },
      .speak =
          [this](const std::string& text, std::function<void()> unheard) {
            _trace("_speak_trigger_text", text);
            return desktop_panel.speak(text, std::move(unheard));
          },
      .set_click_through = [this](QWidget* win,
                                  bool enable) { return _set_window_click_through(win, enable, 1.0); },
      .open_window = [this](std::string_view title) { _open_sub_window(sub_window_titled(title)); },
      .read_log =
          [](const std::filesystem::path& path, const std::function<void(const TriggerLogLine&)>& each) {
            std::ifstream in(path, std::ios::binary);
            return in.is_open() && for_each_line(in, [&](std::string_view line, bool cut) {
                     if (auto entry = parse_log_line(line, cut)) each(shown_line(*entry));
                   });
          },
      .parse_line = [](const std::string& line) -> std::optional<TriggerLogLine> {
        if (auto entry = parse_log_line(line)) return shown_line(*entry);
        return std::nullopt;
      },
      .today_log =
          [this] {
            const LocalDateTime today = local_clock();
            return reader->directory / chat_log_file_name(today.year, today.month, today.day);
          },
      .monotonic = [this] { return monotonic_clock(); },
  };
}

std::string App::_trigger_character() const {
  // The detector's key for no character is no name a filter could hold.
  std::string name = _current_character_name();
  return name == "(unknown)" ? std::string() : name;
}

void App::_init_trigger_state() { trigger_panel.load(); }

void App::_apply_triggers(const Entry& e) {
  if (trigger_panel.set().size() == 0) return;
  // The text the tool matches too (the pane's, without its time).
  const std::string_view shown = trigger_shown_text(e.message, _trigger_scratch);
  trigger_panel.on_line(LineContext{shown, e.color, _trigger_character(), e.bracket_time});
}

}  // namespace zolva
