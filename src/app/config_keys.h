#pragma once
// Every key of the configuration file with its default, and the readers that
// apply the tolerant typing rules of the file (a wrong type means "absent").
// All readers are pure functions of the configuration dictionary.
#include <string>
#include <string_view>

#include "core/json_file.h"

namespace zolva {

namespace cfgkey {
inline constexpr std::string_view LOG_DIR = "log_dir";
inline constexpr std::string_view ZOLVA_INSTALL_DIR = "zolva_install_dir";
inline constexpr std::string_view WINDOW_GEOMETRY = "window_geometry";
inline constexpr std::string_view WINDOW_GEOMETRY_EXPANDED = "window_geometry_expanded";
inline constexpr std::string_view CHAT_COLLAPSED = "chat_collapsed";
inline constexpr std::string_view TOPMOST = "topmost";
inline constexpr std::string_view OVERLAY = "overlay";
inline constexpr std::string_view OVERLAY_ALPHA = "overlay_alpha";
inline constexpr std::string_view TAB_ORDER = "tab_order";
inline constexpr std::string_view SELECTED_TAB = "selected_tab";
inline constexpr std::string_view TAB_LABELS = "tab_labels";
inline constexpr std::string_view TASK_RULES = "task_rules";
inline constexpr std::string_view OVERLAY_HOTKEY = "overlay_hotkey";
inline constexpr std::string_view METER_HOTKEY = "meter_hotkey";
inline constexpr std::string_view RESET_HOTKEY = "reset_hotkey";
inline constexpr std::string_view TAB_SOUND_ENABLED = "tab_sound_enabled";
inline constexpr std::string_view SOUND_VOLUME = "sound_volume";
inline constexpr std::string_view METER_VISIBILITY = "meter_visibility";
inline constexpr std::string_view SHOW_METER_WINDOW = "show_meter_window";
inline constexpr std::string_view SHOW_TASKS_WINDOW = "show_tasks_window";
inline constexpr std::string_view SHOW_TASKS_OVERLAY_WINDOW = "show_tasks_overlay_window";
inline constexpr std::string_view SHOW_ABANDON_WINDOW = "show_abandon_window";
inline constexpr std::string_view SHOW_HISTORY_WINDOW = "show_history_window";
inline constexpr std::string_view SETTINGS_WINDOW_GEOMETRY = "settings_window_geometry";
inline constexpr std::string_view METER_WINDOW_GEOMETRY = "meter_window_geometry";
inline constexpr std::string_view TASKS_WINDOW_GEOMETRY = "tasks_window_geometry";
inline constexpr std::string_view TASKS_OVERLAY_WINDOW_GEOMETRY = "tasks_overlay_window_geometry";
inline constexpr std::string_view ABANDON_WINDOW_GEOMETRY = "abandon_window_geometry";
inline constexpr std::string_view HISTORY_WINDOW_GEOMETRY = "history_window_geometry";
inline constexpr std::string_view ALERT_KEYWORDS = "alert_keywords";  // read by alert_keywords.h
}  // namespace cfgkey

inline constexpr std::string_view DEFAULT_LOG_DIR = ".";
inline constexpr std::string_view DEFAULT_SELECTED_TAB = "ALL";
inline constexpr double DEFAULT_OVERLAY_ALPHA = 0.82;
inline constexpr double MIN_OVERLAY_ALPHA = 0.1;
inline constexpr double MAX_OVERLAY_ALPHA = 1.0;
inline constexpr double DEFAULT_SOUND_VOLUME = 0.1;

// The value under key, or null when absent (or cfg is not an object).
const Json& cfg_value(const Json& cfg, std::string_view key);

// Boolean keys: true for any value that is true in a test; absent is false.
bool cfg_bool(const Json& cfg, std::string_view key);
// The same with a default for an absent (or null) value, for a switch that
// starts on.
bool cfg_flag(const Json& cfg, std::string_view key, bool fallback);

// The value when it is a text, else fallback ("texts are used unchanged").
std::string cfg_text(const Json& cfg, std::string_view key, std::string_view fallback);

// Lists-only and objects-only keys: a value of another type reads as empty.
Json cfg_list(const Json& cfg, std::string_view key);
Json cfg_object(const Json& cfg, std::string_view key);

// Numbers only (booleans are not numbers), clamped to 0.1-1.0; else 0.82.
double cfg_overlay_alpha(const Json& cfg);
double clamp_overlay_alpha(double alpha);

// A number, a boolean (1.0 / 0.0) or a text holding a decimal number; any
// other value gives 0.1. Clamped to 0.0-1.0.
double cfg_sound_volume(const Json& cfg);

}  // namespace zolva
