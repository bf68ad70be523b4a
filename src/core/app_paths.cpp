#include "core/app_paths.h"

#include <system_error>

#include "core/install_layout.h"
#include "core/system_paths.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

fs::path& override_dir() {
  static fs::path dir;
  return dir;
}

fs::path portable_resources(const fs::path& base) {
  std::error_code ec;
  if (fs::is_directory(base / "resources", ec)) return base / "resources";
  return base;
}

const AppFolders& running_folders() {
  static const AppFolders folders = [] {
    AppFolders f = app_folders_for(executable_dir(), ZOLVA_DATA_FROM_BIN, environment_path("XDG_CONFIG_HOME"),
                                   home_folder());
    // The lock file and the first save need the folder; a failure here shows
    // where it matters, as a save that fails.
    std::error_code ec;
    if (f.installed) fs::create_directories(f.base, ec);
    return f;
  }();
  return folders;
}

}  // namespace

AppFolders app_folders_for(const fs::path& exe_dir, const fs::path& data_from_bin,
                           const fs::path& config_home, const fs::path& home) {
  std::error_code ec;
  const fs::path data = (exe_dir / data_from_bin).lexically_normal();
  if (data_from_bin.empty() || !fs::is_directory(data, ec))
    return {exe_dir, portable_resources(exe_dir), false};
  // A relative XDG_CONFIG_HOME is to be ignored, as the XDG base directory rules say.
  fs::path config = config_home.is_absolute() ? config_home : fs::path();
  if (config.empty() && !home.empty()) config = home / ".config";
  return {config.empty() ? exe_dir : config / "ZolvaLogViewer", data, true};
}

fs::path get_app_base_dir() {
  if (!override_dir().empty()) return override_dir();
  return running_folders().base;
}

void set_app_base_dir(const fs::path& dir) { override_dir() = dir; }

fs::path get_resource_dir() {
  if (!override_dir().empty()) return portable_resources(override_dir());
  return running_folders().resources;
}

}  // namespace zolva
