/*
 * Turns live lines into overlay texts, timer bars, sounds and speech, and keeps the running timers
 * on disk. A line is matched against the compiled set and each firing is acted on at once; from
 * then on a repeating QTimer drives advance, which handles warnings and ends, redraws the overlays
 * and stops the QTimer when neither texts nor timers are left. Code that adds a text or a timer
 * must therefore call ensure_animation. The windows are opened through the host when needed and
 * can be gone at any time, so their pointers are looked up and tested at each use.
 */
#include "triggers/gui/trigger_panel.h"

#include <QTimer>
#include <chrono>

#include "core/gui/contained.h"
#include "core/gui/prompts.h"
#include "triggers/gui/trigger_overlays.h"
#include "triggers/trigger_file.h"

namespace zolva {

namespace {

// Running timers and texts are measured on this clock because changes of the system time do not
// move it.
double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Steady time means nothing after a restart, so wall time goes along with it whenever timers are
// stored or restored.
double wall_seconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

TriggerPanel::TriggerPanel(TriggerPanelHost host) : host_(std::move(host)) {
  // The clocks and paths get defaults and are called without a test. The callbacks for windows,
  // sound, speech and click-through may stay empty and are tested before each call.
  if (!host_.monotonic) host_.monotonic = steady_seconds;
  if (!host_.wall) host_.wall = wall_seconds;
  if (!host_.triggers_path) host_.triggers_path = [] { return get_triggers_path(); };
  if (!host_.timers_path) host_.timers_path = [] { return get_trigger_timers_path(); };
}

// Defined here, where QTimer is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
TriggerPanel::~TriggerPanel() = default;

// Null when the window does not exist: the QPointer clears itself when the widget is destroyed,
// and the cast passes null through.
TriggerWindow* TriggerPanel::manager() const { return dynamic_cast<TriggerWindow*>(manager_win.data()); }

bool TriggerPanel::settle_before_quit() {
  TriggerWindow* w = manager();
  // Without a manager window no edit can be pending, so quitting goes ahead.
  if (!w || !w->unsaved()) return true;
  if (host_.open_window) host_.open_window(MANAGER_TITLE);
  return w->settle_unsaved();
}
TriggerTextOverlay* TriggerPanel::text_overlay() const {
  return dynamic_cast<TriggerTextOverlay*>(text_overlay_win.data());
}
TimerOverlay* TriggerPanel::timer_overlay() const {
  return dynamic_cast<TimerOverlay*>(timer_overlay_win.data());
}

void TriggerPanel::load() {
  // Declared outside the contained steps so that its message can still be read after them. The
  // steps are contained one by one, so trouble with the triggers does not keep the timers from
  // being restored.
  TriggersLoad loaded;
  contained([&] { loaded = load_triggers(host_.triggers_path()); });
  contained([&] { set_ = TriggerSet(std::move(loaded.triggers)); });
  if (!loaded.message.empty()) host_.status_var.set(loaded.message);
  contained([&] {
    timers_.from_json(load_trigger_timers_document(host_.timers_path()), host_.monotonic(), host_.wall());
  });
  // Those that came back are shown again from the first step on.
  if (!timers_.empty()) ensure_animation();
}

void TriggerPanel::store(std::vector<Trigger> triggers) {
  bool saved = false;
  contained([&] {
    save_triggers(host_.triggers_path(), triggers);
    saved = true;
  });
  // The new list takes effect even when it could not be written, so the edit works until the
  // program ends. Saving has to come first, because the next line moves the list away.
  if (!saved) host_.status_var.set("トリガーの保存に失敗しました (triggers.json)");
  set_ = TriggerSet(std::move(triggers));
}

void TriggerPanel::on_line(const LineContext& line) {
  if (set_.size() == 0) return;
  if (set_.match(line, firings_) == 0) return;
  // Contained one by one, so a firing that throws does not stop those after it.
  for (const Firing& firing : firings_) contained([&] { act(firing); });
}

void TriggerPanel::act(const Firing& f) {
  // The firing holds an index into the set it was matched against, so it must be acted on before
  // the set is replaced.
  const Trigger& t = set_.triggers().at(f.trigger);
  const double now = host_.monotonic();
  bool timers_changed = false;
  // Ends come before the start, so a firing that both ends and starts a timer of the same name
  // begins it afresh instead of removing the new one. The |= form calls end for each name, even
  // after one has matched.
  for (const std::string& name : f.ended_timers) timers_changed |= timers_.end(name) > 0;
  if (t.timer.on && timers_.start(t.timer, f.timer_name, f.timer_text, f.timer_warn_text, now)) {
    timers_changed = true;
    if (!timer_overlay_win && host_.open_window) host_.open_window(TIMER_OVERLAY_TITLE);
  }
  // Written once per firing, however many timers it ended or started.
  if (timers_changed) {
    persist_timers();
    refresh_timer_overlay(now);
    ensure_animation();
  }
  if (t.show.on && !f.show_text.empty()) show_text(f.show_text, t.show.color, t.show.size, t.show.seconds);
  if (t.sound.on && host_.play_sound) host_.play_sound(t.sound.wav);
  if (t.speak.on && !f.speak_text.empty()) speak(f.speak_text);
}

void TriggerPanel::show_text(std::string text, const std::string& color, int size, double seconds) {
  if (!text_overlay_win && host_.open_window) host_.open_window(TEXT_OVERLAY_TITLE);
  TriggerTextOverlay* overlay = text_overlay();
  // Without an overlay, as when the host cannot open windows, the text is dropped.
  if (!overlay) return;
  const double now = host_.monotonic();
  // One reading of the clock sets both times: a text of 4 seconds shown at 100 ends at 104.
  overlay->add({std::move(text), color, size, now, now + seconds});
  ensure_animation();
}

void TriggerPanel::speak(const std::string& text) {
  // The voice may find out late that nothing can be heard: the same
  // fallback then, from the event loop (the panel may be gone by then).
  auto unheard = [alive = std::weak_ptr<bool>(alive_), this] {
    // The callback may outlive the panel. The weak pointer no longer locks once the panel is
    // destroyed, and it is tested before this is used.
    if (alive.lock()) contained([&] { no_voice(); });
  };
  if (host_.speak && host_.speak(text, unheard)) return;
  no_voice();
}

void TriggerPanel::no_voice() {
  // The flag is not reset, so the message appears once per panel while the chime sounds for each
  // text that cannot be spoken.
  if (!told_no_voice_) {
    told_no_voice_ = true;
    host_.status_var.set(std::string(NO_VOICE_STATUS));
  }
  if (host_.play_sound) host_.play_sound("");
}

void TriggerPanel::advance() {
  const double now = host_.monotonic();
  bool changed = false;
  for (const TimerEvent& e : timers_.advance(now)) {
    // Any event means the stored timers are out of date, but only a warning shows or plays
    // something.
    changed = true;
    if (e.kind != TimerEvent::Kind::warned) continue;
    contained([&] {
      if (!e.timer.warn_text.empty())
        show_text(e.timer.warn_text, WARNING_COLOR, WARNING_SIZE, WARNING_SECONDS);
      if (!e.timer.warn_sound.empty() && host_.play_sound)
        host_.play_sound(e.timer.warn_sound == "chime" ? std::string() : e.timer.warn_sound);
    });
  }
  if (changed) persist_timers();
  // Brings the overlay back when timers run without one, as after a restart or when its window was
  // destroyed.
  if (!timers_.empty() && !timer_overlay_win && host_.open_window) host_.open_window(TIMER_OVERLAY_TITLE);
  refresh_timer_overlay(now);
  bool texts = false;
  // Done after the timer events, so a warning text added in this step already counts and keeps the
  // animation going.
  if (TriggerTextOverlay* overlay = text_overlay()) texts = overlay->advance(now);
  // Both overlays have been given their last state by now, so the final, emptied picture is still
  // painted after the QTimer stops.
  if (!texts && timers_.empty() && animation_) animation_->stop();
}

void TriggerPanel::refresh_timer_overlay(double now) {
  if (TimerOverlay* overlay = timer_overlay()) draw_timers(*overlay, now);
}

// Takes the overlay as an argument so that a newly created one can be filled before it is handed
// out. A timer without a text is labelled with its name.
void TriggerPanel::draw_timers(TimerOverlay& overlay, double now) const {
  std::vector<TimerBar> bars;
  for (const RunningTimer& t : timers_.sorted(now))
    bars.push_back(
        {t.text.empty() ? t.name : t.text, t.remaining(now), t.duration, TriggerTimers::in_warning(t, now)});
  overlay.set_bars(std::move(bars));
}

void TriggerPanel::persist_timers() {
  bool saved = false;
  contained([&] {
    save_trigger_timers_document(host_.timers_path(), timers_.to_json(host_.monotonic(), host_.wall()));
    // Reached only when the write did not throw, so the flag tells success from failure.
    saved = true;
  });
  // Said once: the timers still run, only a restart would lose them.
  if (!saved && !told_timer_save_) {
    told_timer_save_ = true;
    host_.status_var.set("タイマーの保存に失敗しました (trigger_timers.json)");
  }
}

void TriggerPanel::ensure_animation() {
  if (!animation_) {
    animation_ = std::make_unique<QTimer>();
    animation_->setInterval(ANIMATION_MS);
    // The connection needs no context object: the panel owns the QTimer, so the callback cannot
    // run after the panel is gone.
    QObject::connect(animation_.get(), &QTimer::timeout, [this] { contained([&] { advance(); }); });
  }
  // Starting an active QTimer would begin its interval again, and firings less than 100 ms apart
  // could keep putting off the next step.
  if (!animation_->isActive()) animation_->start();
}

void TriggerPanel::toggle_adjusting() {
  // Changed before the windows open, because the functions that create the overlays read it.
  adjusting_ = !adjusting_;
  if (adjusting_ && host_.open_window) {
    host_.open_window(TEXT_OVERLAY_TITLE);
    host_.open_window(TIMER_OVERLAY_TITLE);
  }
  for (QWidget* win : {text_overlay_win.data(), timer_overlay_win.data()}) {
    if (auto* overlay = dynamic_cast<TriggerOverlayBase*>(win)) {
      // The flags come first: changing them can replace the native window, and click-through has
      // to be set on the one that is then in use.
      overlay->set_adjusting(adjusting_);
      sync_overlay(overlay);
      if (adjusting_) {
        overlay->raise();
        overlay->activateWindow();
      }
    }
  }
  host_.status_var.set(adjusting_
                           ? "位置調整中: 表示の枠を動かしてください (もう一度「位置調整」で終わります)"
                           : "位置調整を終えました");
}

void TriggerPanel::sync_overlay(QWidget* win) {
  auto* overlay = dynamic_cast<TriggerOverlayBase*>(win);
  if (!overlay || !host_.set_click_through) return;
  // Click-through is off while adjusting, or the mouse could not reach the frame to drag it.
  host_.set_click_through(overlay, !overlay->adjusting());
}

std::vector<SubWindow> TriggerPanel::sub_windows() {
  // The rows hold pointers to this panel's members and callbacks that use it, so the panel must
  // outlive them.
  std::vector<SubWindow> rows;
  rows.push_back({
      .title = MANAGER_TITLE,
      .geometry_key = "trigger_window_geometry",
      .show_key = "show_trigger_window",
      .default_width = 1000,
      .default_height = 680,
      .win = &manager_win,
      .create = [this] { return create_manager(); },
      .refresh =
          [this](bool) {
            if (TriggerWindow* w = manager()) w->reload();
          },
      .menu_label = MANAGER_TITLE,
      .menu_group = 3,
      .toggle_op = "_toggle_trigger_window",
      .open_op = "_open_trigger_window",
      .sync_op = "_sync_trigger_window_visuals",
      .menu_actions = {{"位置調整", "_toggle_trigger_adjusting", [this] { toggle_adjusting(); }}},
  });
  // Shared by both overlay rows. They have no show key and do not take the focus, and their sync
  // sets click-through again.
  auto overlay_row = [this](const char* title, const char* key, const char* toggle_op, const char* open_op,
                            QPointer<QWidget>* win, int w, int h, std::function<QWidget*()> create) {
    return SubWindow{
        .title = title,
        .geometry_key = key,
        .show_key = {},
        .default_width = w,
        .default_height = h,
        .win = win,
        .create = std::move(create),
        .refresh = [](bool) {},
        .take_focus = false,
        .overlay = false,
        .sync = [this, win] { sync_overlay(win->data()); },
        .menu_label = title,
        .menu_group = 3,
        .toggle_op = toggle_op,
        .open_op = open_op,
    };
  };
  rows.push_back(overlay_row(TEXT_OVERLAY_TITLE, "trigger_text_overlay_geometry",
                             "_toggle_trigger_text_overlay", "_open_trigger_text_overlay", &text_overlay_win,
                             640, 260, [this] {
                               auto* w = new TriggerTextOverlay;
                               // An overlay opened while places are being adjusted starts with its
                               // frame.
                               w->set_adjusting(adjusting_);
                               return w;
                             }));
  rows.push_back(overlay_row(TIMER_OVERLAY_TITLE, "trigger_timer_overlay_geometry",
                             "_toggle_trigger_timer_overlay", "_open_trigger_timer_overlay",
                             &timer_overlay_win, 320, 220, [this] {
                               auto* w = new TimerOverlay;
                               w->set_adjusting(adjusting_);
                               // Filled at once, so timers already running show without waiting
                               // for the next step.
                               draw_timers(*w, host_.monotonic());
                               return w;
                             }));
  return rows;
}

QWidget* TriggerPanel::create_manager() {
  // The set is given by reference and looked up at each call, so the window sees the new list
  // after a store. Its callbacks use this panel, which therefore has to outlive the window's use
  // of them.
  return new TriggerWindow(TriggerWindowModel{
      .set = [this]() -> const TriggerSet& { return set_; },
      .store = [this](std::vector<Trigger> list) { store(std::move(list)); },
      .tab_names = host_.tab_names,
      .character = host_.character,
      .read_log = host_.read_log,
      .parse_line = host_.parse_line,
      .today_log = host_.today_log,
      .toggle_adjusting = [this] { toggle_adjusting(); },
      .set_status = [this](const std::string& text) { host_.status_var.set(text); },
      // The seams as they stand at each use.
      .confirm_import =
          [this](const ImportPlan& plan, QWidget* owner) {
            // The list is read when the question is asked, so the dialog gets the triggers as last
            // stored.
            return import_confirm ? import_confirm(plan, owner)
                                  : ask_trigger_import(plan, set_.triggers(), owner);
          },
      .ask_import_path =
          [this](QWidget* owner) {
            return ask_import_path ? ask_import_path(owner) : ask_trigger_import_path(owner);
          },
      .ask_export_path =
          [this](QWidget* owner) {
            return ask_export_path ? ask_export_path(owner) : ask_trigger_export_path(owner);
          },
      .confirm_delete =
          [this](const std::string& name, QWidget* owner) {
            return delete_confirm
                       ? delete_confirm(name, owner)
                       : ask_delete_confirmation("トリガーの削除", "「" + name + "」を削除しますか?", owner);
          },
      .ask_unsaved =
          [this](const std::string& name, QWidget* owner) {
            return unsaved_ask ? unsaved_ask(name, owner) : ask_trigger_unsaved(name, owner);
          },
  });
}

}  // namespace zolva
