// The main tick, the line dispatch, the fast redisplay and the change of
// log folder.
#include <QTabWidget>
#include <QTimer>
#include <system_error>
#include <utility>

#include "app/config_keys.h"
#include "app/gui/app.h"
#include "app/path_text.h"
#include "contest/abandon_pattern_monitor.h"
#include "core/gui/contained.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileSwitchBoundary = "\n---------------- file switched ----------------\n";

}  // namespace

void App::_tick() {
  if (_is_app_closing) return;
  struct Reschedule {
    App& app;
    ~Reschedule() {
      if (!app._is_app_closing && app._tick_timer) app._tick_timer->start(app.interval_ms);
    }
  } reschedule{*this};

  contained([&] {
    _trace("_poll_logged_in_character");
    _poll_logged_in_character();
  });
  contained([&] {
    _trace("_refresh_task_period_if_needed");
    _refresh_task_period_if_needed();
  });
  contained([&] {
    _trace("_refresh_abandon_status");
    _refresh_abandon_status();
  });

  // The flags as they stand before the poll: the entries it streams in are
  // all dispatched with them.
  const bool ready = _task_check_ready;
  const bool catch_up = _catch_up_next_tick;
  _catch_up_next_tick = false;
  const bool count_meter = !catch_up;
  const bool count_tasks = ready && !catch_up;
  const bool play_sound = ready && !catch_up;
  struct SoundLatch {
    App& app;
    explicit SoundLatch(App& a) : app(a) { app.desktop_panel.begin_tick(); }
    ~SoundLatch() { app.desktop_panel.end_tick(); }
  } latch{*this};
  {
    PaneBatch::Scope batch(chat_tabs.pane_batch);
    // Streamed: a day's backlog goes from the reader to the panes a chunk at
    // a time instead of sitting in memory whole. The reader contains each
    // callback too; these steps contain their own parts as the tick does.
    contained([&] {
      reader->poll_each(
          [&](const PollResult& head) {
            contained([&] { file_var.set("監視中: " + head.file_name); });
            contained([&] { _batch_now = local_clock(); });
            if (head.switched) contained([&] { _on_switched_file(); });
          },
          [&](Entry&& e) { contained([&] { _append_entry(e, count_meter, count_tasks, play_sound); }); });
    });
    _batch_now.reset();
  }
  _figures_stale = false;  // the refresh below shows them
  contained([&] { _sound_keyword_alert(); });
  _task_check_ready = true;
  contained([&] { _record_session_tick(); });

  contained([&] {
    _trace("_update_stats");
    _update_stats();
  });
}

LocalDateTime App::_dispatch_time() const { return _batch_now ? *_batch_now : local_clock(); }

void App::_append_entry(const Entry& e, bool count_meter, bool count_tasks, bool play_sound) {
  contained([&] { chat_tabs.feed_line(e.color, e.bracket_time, e.message); });
  if (play_sound) {
    contained([&] {
      _trace("_play_tab_sound", e.color);
      _play_tab_sound(e.color);
    });
    contained([&] { _note_keyword_alert(e.message); });
    // Like the sounds: the catch-up of the first tick and the redisplay fire nothing.
    contained([&] {
      _trace("_apply_triggers", e.message);
      _apply_triggers(e);
    });
  }
  contained([&] {
    _trace("_apply_magic_eye_from_message", e.message);
    _apply_magic_eye_from_message(e.message);
  });
  contained([&] {
    _trace("abandon_monitor.feed", e.message);
    // Outside the contest hour the monitor takes no line: the batch's one
    // clock reading says so for all of them.
    if (_batch_now && !AbandonPatternMonitor::is_active_time(*_batch_now)) return;
    if (_feed_abandon_monitor(e.message, _dispatch_time())) {
      _trace("_refresh_abandon_status");
      _refresh_abandon_status();
    }
  });
  if (count_tasks && _task_check_ready) {
    contained([&] {
      _trace("_apply_task_rules_from_message", e.message);
      _apply_task_rules_from_message(e.message);
    });
  }
  if (count_meter) {
    contained([&] {
      if (!_meter_running()) return;
      // The meter reads the line whole, as it came.
      std::string& text = _display_buf;  // reused: no allocation per line
      text.assign(e.bracket_time);
      text += ' ';
      text += e.message;
      _trace("meter.apply_message", text);
      _meter_apply_message(text);
    });
  }
}

void App::_on_switched_file() { chat_tabs.feed_notice(kFileSwitchBoundary); }

void App::_replace_reader(std::unique_ptr<LogTailReader> fresh) { reader = std::move(fresh); }

void App::_reset_display() {
  const LocalDateTime today = local_clock();
  const fs::path folder = reader->directory;
  const fs::path today_file = folder / chat_log_file_name(today.year, today.month, today.day);

  // The day's last lines go to the panes together, laid out once at the end.
  PaneBatch::Scope batch(chat_tabs.pane_batch);
  chat_tabs.clear();

  std::error_code ec;
  if (!fs::is_regular_file(today_file, ec)) {
    _replace_reader(std::make_unique<LogTailReader>(folder));
    _catch_up_next_tick = true;
    status_var.set("当日ログがありません");
    return;
  }

  _catch_up_next_tick = false;
  std::vector<std::string> lines;
  contained([&] { lines = read_tail_lines(today_file, MAX_LINES_PER_TAB); });
  _batch_now = local_clock();
  for (const std::string& line : lines) {
    contained([&] {
      if (const auto entry = parse_entry_line(line)) _append_entry(*entry, false, false, false);
    });
  }
  _batch_now.reset();
  if (std::exchange(_figures_stale, false)) contained([&] { _update_stats(); });

  auto fresh = std::make_unique<LogTailReader>(folder);
  fresh->file_path = today_file;
  fresh->pending_bytes.clear();
  const auto size = fs::file_size(today_file, ec);
  fresh->file_pos = ec ? 0 : static_cast<std::uint64_t>(size);
  _replace_reader(std::move(fresh));
  status_var.set("当日分ログを高速再表示しました");
}

void App::_set_log_dir(const fs::path& directory, bool fast_start) {
  auto fresh = std::make_unique<LogTailReader>(directory);
  if (fast_start && fresh->file_path) {
    std::error_code ec;
    const auto size = fs::file_size(*fresh->file_path, ec);
    if (!ec) fresh->file_pos = static_cast<std::uint64_t>(size);
  }
  _replace_reader(std::move(fresh));
  // A catch-up waiting for the old folder does not carry over.
  _catch_up_next_tick = false;

  contained([&] { _on_switched_file(); });
  std::string kept;
  contained([&] {
    _trace("meter.reset");
    kept = _meter_reset();
  });
  contained([&] {
    _trace("_update_stats");
    _update_stats();
  });
  file_var.set(reader->file_path ? "監視中: " + path_to_utf8(reader->file_path->filename())
                                 : std::string("監視中: (ログ未検出)"));
  // A session that could not be kept outweighs the folder, which file_var shows.
  status_var.set(kept.empty() ? "ログフォルダを設定: " + path_to_utf8(directory) : kept);
  _persist_config(Json{{std::string(cfgkey::LOG_DIR), path_to_utf8(directory)}});
}

}  // namespace zolva
