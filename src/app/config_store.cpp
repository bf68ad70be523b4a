#include "app/config_store.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "app/app_paths.h"
#include "core/json_read.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

fs::path env_path(const char* name) {
#ifdef _WIN32
  // The wide form keeps non-ASCII user names intact.
  std::wstring wide(name, name + std::char_traits<char>::length(name));
  const wchar_t* v = _wgetenv(wide.c_str());
  return v && *v ? fs::path(v) : fs::path();
#else
  const char* v = std::getenv(name);
  return v && *v ? fs::path(v) : fs::path();
#endif
}

fs::path home_dir() {
#ifdef _WIN32
  if (fs::path p = env_path("USERPROFILE"); !p.empty()) return p;
#endif
  return env_path("HOME");
}

// The configuration proper: an object. Anything else reads as empty.
std::optional<Json> read_config_object(const fs::path& path) {
  JsonFileRead r = read_json_file(path);
  if (r.state != JsonFileState::ok || !r.value.is_object()) return std::nullopt;
  return std::move(r.value);
}

}  // namespace

fs::path get_config_path() { return get_app_base_dir() / "ZolvaLogViewer.config.json"; }

fs::path get_legacy_config_path() {
  fs::path base = env_path("APPDATA");
  if (base.empty()) base = home_dir();
  if (base.empty()) return {};
  return base / "ZolvaLogViewer" / "config.json";
}

Json load_config() {
  try {
    const fs::path path = get_config_path();
    std::error_code ec;
    if (fs::exists(path, ec) || ec) {
      auto cfg = read_config_object(path);
      return cfg ? std::move(*cfg) : Json::object();
    }
    const fs::path legacy = get_legacy_config_path();
    if (legacy.empty() || !fs::exists(legacy, ec)) return Json::object();
    auto cfg = read_config_object(legacy);
    if (!cfg) return Json::object();
    // A copy that cannot be made is not used: the next start would read the
    // older file again and the two would drift apart.
    save_config(*cfg);
    return std::move(*cfg);
  } catch (...) {
    return Json::object();
  }
}

void save_config(const Json& data) {
  const fs::path path = get_config_path();
  const JsonFileRead current = read_json_file(path);
  switch (current.state) {
    case JsonFileState::missing:
      break;
    case JsonFileState::unreadable:
      // Possibly locked for a moment by another program; never replace what
      // could not even be looked at.
      throw std::runtime_error("cannot read " + path.string());
    case JsonFileState::invalid:
    case JsonFileState::ok:
      if (current.state == JsonFileState::invalid || !current.value.is_object()) {
        // Hand edits gone wrong stay recoverable.
        if (!keep_aside(path)) throw std::runtime_error("cannot keep " + path.string() + " aside");
      }
      break;
  }
  write_file_atomic(path, dump_json_text(data));
}

bool persist_config(const Json& extra) {
  try {
    Json cfg = load_config();
    if (extra.is_object()) {
      for (const auto& [key, value] : extra.items()) cfg[key] = value;
    }
    save_config(cfg);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace zolva
