#include "app/window_state.h"

#include <cstdlib>
#include <system_error>

#include "app/config_keys.h"
#include "app/path_text.h"
#include "core/unicode.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

std::string visible_geometry(const Json& cfg, std::string_view key, std::optional<ScreenSize> screen) {
  const Json& v = cfg_value(cfg, key);
  if (!v.is_string()) return "";
  const std::string text(trim(v.get_ref<const std::string&>()));
  if (text.empty() || !geometry_text_is_visible(text, screen)) return "";
  return text;
}

fs::path home_folder() {
#ifdef _WIN32
  if (const wchar_t* p = _wgetenv(L"USERPROFILE"); p && *p) return fs::path(p);
#endif
  if (const char* p = std::getenv("HOME"); p && *p) return fs::path(p);
  return {};
}

}  // namespace

fs::path expand_user(const std::string& path) {
  // The text is UTF-8 from the configuration; a plain std::string path would
  // be read in the ANSI code page on Windows.
  if (path.empty() || path[0] != '~') return path_from_utf8(path);
  if (path.size() > 1 && path[1] != '/' && path[1] != '\\') return path_from_utf8(path);  // ~user stays
  const fs::path home = home_folder();
  if (home.empty()) return path_from_utf8(path);
  const std::string rest = path.size() > 2 ? path.substr(2) : std::string();
  return rest.empty() ? home : home / path_from_utf8(rest);
}

InitialWindowState read_initial_window_state(const Json& cfg, std::optional<ScreenSize> screen) {
  InitialWindowState s;
  s.geometry = visible_geometry(cfg, cfgkey::WINDOW_GEOMETRY, screen);
  s.expanded_geometry = visible_geometry(cfg, cfgkey::WINDOW_GEOMETRY_EXPANDED, screen);
  if (s.expanded_geometry.empty()) s.expanded_geometry = s.geometry;
  if (cfg_value(cfg, cfgkey::OVERLAY_ALPHA).is_number()) s.alpha = cfg_overlay_alpha(cfg);

  const std::string install = cfg_text(cfg, cfgkey::ZOLVA_INSTALL_DIR, "");
  if (!trim(install).empty()) {
    std::error_code ec;
    const fs::path dir = expand_user(install);
    if (fs::is_directory(dir, ec)) {
      const fs::path abs = fs::absolute(dir, ec);
      if (!ec) s.install_dir = abs.lexically_normal();
    }
  }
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
  if (!chat_collapsed) return current;
  return std::string(trim(remembered)).empty() ? std::string() : remembered;
}

}  // namespace zolva
