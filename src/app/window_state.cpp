/*
 * Converts the main window's state between the configuration and plain values. On reading, both
 * geometry keys pass through restorable_geometry, which turns unusable text into "". On saving,
 * window_state_json omits the expanded geometry when it is empty, which is also how
 * expanded_geometry_to_save reports that there is none.
 */
#include "app/window_state.h"

#include "app/config_keys.h"
#include "core/unicode.h"
#include "ingest/character_detector.h"

namespace zolva {

namespace fs = std::filesystem;

std::string restorable_geometry(const Json& v, std::optional<ScreenSize> screen,
                                std::optional<ScreenArea> area) {
  if (!v.is_string()) return "";
  const std::string text(trim(v.get_ref<const std::string&>()));
  const auto g = parse_geometry_string(text);
  // The test of g must precede its dereference in the visibility check.
  if (text.empty() || !g || !geometry_is_visible(*g, screen)) return "";
  // Without an area the stored wording is kept, only trimmed; with one, the text is rebuilt from
  // the fitted numbers.
  return area ? format_geometry(fit_geometry_to_area(*g, *area)) : text;
}

InitialWindowState read_initial_window_state(const Json& cfg, std::optional<ScreenSize> screen,
                                             std::optional<ScreenArea> area) {
  InitialWindowState s;
  s.geometry = restorable_geometry(cfg_value(cfg, cfgkey::WINDOW_GEOMETRY), screen, area);
  s.expanded_geometry = restorable_geometry(cfg_value(cfg, cfgkey::WINDOW_GEOMETRY_EXPANDED), screen, area);
  // Also covers an expanded geometry that is stored but was rejected, not just a missing one.
  if (s.expanded_geometry.empty()) s.expanded_geometry = s.geometry;
  // A stored text such as "0.5" is no number, so alpha stays absent.
  if (cfg_value(cfg, cfgkey::OVERLAY_ALPHA).is_number()) s.alpha = cfg_overlay_alpha(cfg);

  s.install_dir = install_dir_from_setting(cfg_text(cfg, cfgkey::ZOLVA_INSTALL_DIR, ""));
  s.topmost = cfg_bool(cfg, cfgkey::TOPMOST);
  s.overlay = cfg_bool(cfg, cfgkey::OVERLAY);
  s.chat_collapsed = cfg_bool(cfg, cfgkey::CHAT_COLLAPSED);
  return s;
}

Json window_state_json(const WindowStateSnapshot& s) {
  Json out = Json::object();
  out[std::string(cfgkey::WINDOW_GEOMETRY)] = s.geometry;
  out[std::string(cfgkey::OVERLAY_ALPHA)] = s.alpha;
  out[std::string(cfgkey::TOPMOST)] = s.topmost;
  out[std::string(cfgkey::OVERLAY)] = s.overlay;
  out[std::string(cfgkey::CHAT_COLLAPSED)] = s.chat_collapsed;
  out[std::string(cfgkey::TAB_ORDER)] = s.tab_order;
  out[std::string(cfgkey::SELECTED_TAB)] = s.selected_tab;
  out[std::string(cfgkey::TAB_LABELS)] = s.tab_labels;
  if (!s.expanded_geometry.empty()) out[std::string(cfgkey::WINDOW_GEOMETRY_EXPANDED)] = s.expanded_geometry;
  return out;
}

std::string expanded_geometry_to_save(bool chat_collapsed, const std::string& current,
                                      const std::string& remembered) {
  // While collapsed, current describes the collapsed window; saving it would lose the size to
  // expand to.
  if (!chat_collapsed) return current;
  return std::string(trim(remembered)).empty() ? std::string() : remembered;
}

}  // namespace zolva
