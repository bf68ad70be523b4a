#pragma once
// The triggers' window side: the compiled triggers, the running timers, the
// two overlays and the "トリガー管理" window. The application hands it each
// live line; what a firing asks for (a text, a timer, a sound, a voice) is
// done here, the sound and the voice through the host. The timers are
// written beside the configuration whenever they change, so that they come
// back after a restart.
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/gui/status_lines.h"
#include "core/gui/sub_window.h"
#include "triggers/gui/trigger_window.h"
#include "triggers/trigger_engine.h"
#include "triggers/trigger_timers.h"

class QTimer;

namespace zolva {

class TriggerTextOverlay;
class TimerOverlay;

struct TriggerPanelHost {
  StatusLines& status_var;
  std::function<std::string()> character = {};  // "" while none is known
  // Colour key and tab name of every tab, for the editor's tab filter.
  std::function<std::vector<std::pair<std::string, std::string>>()> tab_names = {};
  std::function<void(const std::string& wav)> play_sound = {};  // "" the chime
  // False where no voice exists; `unheard` is called later when the voice
  // fails after it started.
  std::function<bool(const std::string& text, std::function<void()> unheard)> speak = {};
  // Click-through on the window (the desktop's), always on for the overlays.
  std::function<bool(QWidget* win, bool enable)> set_click_through = {};
  // Opens a window of the window table by title (the overlays, when a
  // firing needs them).
  std::function<void(std::string_view title)> open_window = {};
  // The test pane's readers of log lines.
  TriggerLogReader read_log = {};
  std::function<std::optional<TriggerLogLine>(const std::string&)> parse_line = {};
  std::function<std::filesystem::path()> today_log = {};
  // Clocks: monotonic seconds, and the wall clock in seconds since 1970.
  std::function<double()> monotonic = {};
  std::function<double()> wall = {};
  std::function<std::filesystem::path()> triggers_path = {};
  std::function<std::filesystem::path()> timers_path = {};
};

class TriggerPanel {
 public:
  static constexpr const char* MANAGER_TITLE = "トリガー管理";
  static constexpr const char* TEXT_OVERLAY_TITLE = "トリガー表示";
  static constexpr const char* TIMER_OVERLAY_TITLE = "タイマー表示";
  // How often the overlays move on while something is shown.
  static constexpr int ANIMATION_MS = 100;
  // The warning's text on the text overlay.
  static constexpr const char* WARNING_COLOR = "#ffb040";
  static constexpr int WARNING_SIZE = 24;
  static constexpr double WARNING_SECONDS = 4.0;
  static constexpr std::string_view NO_VOICE_STATUS =
      "音声の読み上げが使えません (代わりに通知音を鳴らします)";

  explicit TriggerPanel(TriggerPanelHost host);
  ~TriggerPanel();
  TriggerPanel(const TriggerPanel&) = delete;
  TriggerPanel& operator=(const TriggerPanel&) = delete;

  // The triggers file and the timers that were running; the status line
  // says when the file was damaged and set aside.
  void load();
  // Runs a live line through the triggers and acts on every firing.
  void on_line(const LineContext& line);
  // Replaces the list, compiles and saves it (the window's edits, imports).
  void store(std::vector<Trigger> triggers);
  const TriggerSet& set() const { return set_; }
  const TriggerTimers& timers() const { return timers_; }

  // Moves the overlays on: the timers' warnings and ends, the texts' fades.
  void advance();
  // "位置調整": both overlays open with frames to be moved and sized; again
  // goes back.
  void toggle_adjusting();
  bool adjusting() const { return adjusting_; }

  // The manager, the text overlay and the timer overlay, in this order.
  std::vector<SubWindow> sub_windows();
  // Click-through and on top again for an overlay (after it opened, or its
  // flags changed).
  void sync_overlay(QWidget* win);

  // Before the player quits: an unsaved edit in the manager is asked about,
  // with the manager in front; false when the player stays with it.
  bool settle_before_quit();

  TriggerWindow* manager() const;
  TriggerTextOverlay* text_overlay() const;
  TimerOverlay* timer_overlay() const;
  QPointer<QWidget> manager_win, text_overlay_win, timer_overlay_win;

  // Seams for tests: unset, the platform's dialogs ask.
  TriggerImportConfirm import_confirm;
  TriggerPathAsk ask_import_path, ask_export_path;
  TriggerDeleteConfirm delete_confirm;
  TriggerUnsavedAsk unsaved_ask;

 private:
  void act(const Firing& firing);
  void show_text(std::string text, const std::string& color, int size, double seconds);
  void speak(const std::string& text);
  // The status line once, the chime each time.
  void no_voice();
  void refresh_timer_overlay(double now);
  void draw_timers(TimerOverlay& overlay, double now) const;
  void persist_timers();
  void ensure_animation();
  QWidget* create_manager();

  TriggerPanelHost host_;
  TriggerSet set_;
  TriggerTimers timers_;
  std::vector<Firing> firings_;  // reused: a line that fires nothing allocates nothing
  std::unique_ptr<QTimer> animation_;
  bool adjusting_ = false;
  bool told_no_voice_ = false;
  // Held weakly by what a late failure of the voice calls back.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool told_timer_save_ = false;
};

}  // namespace zolva
