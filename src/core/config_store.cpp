#include "core/config_store.h"

#include <stdexcept>
#include <system_error>

#include "core/app_paths.h"
#include "core/failure_log.h"
#include "core/json_read.h"
#include "core/system_paths.h"
#include "core/unicode.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

// The configuration proper: an object, with the values it cannot hold left
// out. Anything else reads as empty.
std::optional<JsonFileRead> read_config_object(const fs::path& path) {
  JsonFileRead r = read_json_file_salvaging(path);
  if (r.state != JsonFileState::ok || !r.value.is_object()) return std::nullopt;
  return r;
}

LoadedConfig loaded(JsonFileRead&& r) { return {std::move(r.value), std::move(r.skipped)}; }

}  // namespace

fs::path get_config_path() { return get_app_base_dir() / "ZolvaLogViewer.config.json"; }

fs::path get_legacy_config_path() {
  fs::path base = environment_path("APPDATA");
  if (base.empty()) base = home_folder();
  if (base.empty()) return {};
  return base / "ZolvaLogViewer" / "config.json";
}

LoadedConfig load_config_checked() {
  try {
    const fs::path path = get_config_path();
    std::error_code ec;
    if (fs::exists(path, ec) || ec) {
      auto cfg = read_config_object(path);
      return cfg ? loaded(std::move(*cfg)) : LoadedConfig{};
    }
    const fs::path legacy = get_legacy_config_path();
    if (legacy.empty() || !fs::exists(legacy, ec)) return {};
    auto cfg = read_config_object(legacy);
    if (!cfg) return {};
    // A copy that cannot be made is not used: the next start would read the
    // older file again and the two would drift apart.
    save_config(cfg->value);
    return loaded(std::move(*cfg));
  } catch (...) {
    report_current_exception("load configuration");
    return {};
  }
}

Json load_config() { return load_config_checked().cfg; }

std::string skipped_values_message(const std::vector<std::string>& skipped) {
  constexpr std::size_t kNamed = 5;      // keys named in full; the rest counted
  constexpr std::size_t kKeyBytes = 60;  // a key may be of any length
  std::string names;
  for (std::size_t i = 0; i < skipped.size() && i < kNamed; ++i) {
    if (i) names += ", ";
    const std::string_view key = skipped[i];
    std::size_t cut = 0;
    while (cut < key.size()) {
      std::size_t next = cut;
      next_code_point(key, next);
      if (next > kKeyBytes) break;
      cut = next;
    }
    names.append(key.substr(0, cut));
    if (cut < key.size()) names += "…";
  }
  if (skipped.size() > kNamed) names += " ほか" + std::to_string(skipped.size() - kNamed) + "件";
  return "設定ファイルの読めない値を既定値に戻しました: " + names;
}

namespace {

std::string utf8_text(const fs::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

// Writes `data` over the file whose current state the caller has just read,
// so that the decision to keep a broken file aside rests on that one reading.
void write_config_over(const fs::path& path, const JsonFileRead& current, const Json& data) {
  switch (current.state) {
    case JsonFileState::missing:
      break;
    case JsonFileState::unreadable:
      // Possibly locked for a moment by another program; never replace what
      // could not even be looked at.
      throw std::runtime_error("cannot read " + utf8_text(path));
    case JsonFileState::invalid:
    case JsonFileState::ok:
      if (current.state == JsonFileState::invalid || !current.value.is_object()) {
        // Hand edits gone wrong stay recoverable.
        if (!keep_aside(path)) throw std::runtime_error("cannot keep " + utf8_text(path) + " aside");
      }
      break;
  }
  write_file_atomic(path, dump_json_text(data));
}

}  // namespace

void save_config(const Json& data) {
  const fs::path path = get_config_path();
  write_config_over(path, read_json_file_salvaging(path), data);
}

namespace {

// What saves could not write (a full disk, a read-only file), for the file
// they were meant for: merged into the next save, so a failure loses nothing
// that a later save can write, and the file read back at close cannot undo
// what the player set meanwhile.
struct Unsaved {
  fs::path file;
  Json keys = Json::object();
};

Unsaved& unsaved() {
  static Unsaved u;
  return u;
}

}  // namespace

bool persist_config(const Json& extra) {
  Json keys = Json::object();
  fs::path path;
  try {
    path = get_config_path();
    if (unsaved().file == path) keys = std::move(unsaved().keys);
    unsaved() = Unsaved{};
    if (extra.is_object()) {
      for (const auto& [key, value] : extra.items()) keys[key] = value;
    }
    // One reading decides both what is merged and whether the file is kept
    // aside: a file locked during a first read and free at a second would
    // otherwise be replaced by the new keys alone.
    // Values the file cannot hold are left out and the rest is kept: the
    // player was told of them when the file was loaded. A file that cannot
    // be read at all is not written over; the keys wait for the next save.
    JsonFileRead current = read_json_file_salvaging(path);
    if (current.state == JsonFileState::unreadable) throw std::runtime_error("the file cannot be read");
    Json cfg = Json::object();
    if (current.state == JsonFileState::missing) {
      cfg = load_config();  // the one-time move from the older place
      current = read_json_file_salvaging(path);
      if (current.state == JsonFileState::unreadable) throw std::runtime_error("the file cannot be read");
    } else if (current.state == JsonFileState::ok && current.value.is_object()) {
      cfg = current.value;
    }
    for (const auto& [key, value] : keys.items()) cfg[key] = value;
    write_config_over(path, current, cfg);
    return true;
  } catch (...) {
    report_current_exception("save configuration");
    if (!path.empty()) unsaved() = Unsaved{path, std::move(keys)};
    return false;
  }
}

}  // namespace zolva
