#pragma once
// The main window's stored state: what start-up takes from the
// configuration, and the keys that the window-state save writes.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/json_file.h"

namespace zolva {

// Values that start-up applies to the main window. Geometries are trimmed,
// already passed the visibility test and are fitted into the area when one
// is given; "" means leave as is.
struct InitialWindowState {
  std::string geometry;
  std::string expanded_geometry;  // "window_geometry_expanded", else "window_geometry"
  std::optional<double> alpha;    // only when the stored value is a number
  std::optional<std::filesystem::path> install_dir;
  bool topmost = false;
  bool overlay = false;
  bool chat_collapsed = false;
};

InitialWindowState read_initial_window_state(const Json& cfg, std::optional<ScreenSize> screen,
                                             std::optional<ScreenArea> area = std::nullopt);

// A stored geometry text as it may be applied: trimmed, visible on the
// screen and fitted into the area; "" when it is not to be applied.
std::string restorable_geometry(const Json& value, std::optional<ScreenSize> screen,
                                std::optional<ScreenArea> area);

struct WindowStateSnapshot {
  std::string geometry;
  double alpha = 0.82;
  bool topmost = false;
  bool overlay = false;
  bool chat_collapsed = false;
  std::vector<std::string> tab_order;
  std::string selected_tab;
  Json tab_labels = Json::object();
  std::string expanded_geometry;  // "" leaves the stored key alone
};

// The keys in the order they are first written to a new file.
Json window_state_json(const WindowStateSnapshot& s);

// What "window_geometry_expanded" receives: the current geometry while the
// chat is shown, the remembered one while collapsed, "" when none is known.
std::string expanded_geometry_to_save(bool chat_collapsed, const std::string& current,
                                      const std::string& remembered);

}  // namespace zolva
