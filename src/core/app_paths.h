#pragma once
#include <filesystem>

namespace zolva {

// Where one copy of the program keeps what it writes (the configuration file,
// the pattern file, "task_checks", the failure log) and where it reads its
// shipped resources from.
struct AppFolders {
  std::filesystem::path base;
  std::filesystem::path resources;
  bool installed = false;
};

// The rule for a copy whose executable sits in exe_dir. It is installed when
// the install layout gives its shared-data folder (data_from_bin, relative to
// exe_dir) and that folder exists: it then keeps its files in
// "ZolvaLogViewer" under config_home when that is absolute, else under
// home/.config, else beside the executable, and reads resources from the
// shared-data folder. Every other copy is portable: its files sit beside the
// executable, its resources in "resources" there when present, else there.
AppFolders app_folders_for(const std::filesystem::path& exe_dir, const std::filesystem::path& data_from_bin,
                           const std::filesystem::path& config_home, const std::filesystem::path& home);

// The running copy's folders by that rule; an installed copy's folder is
// created on first use. Tests redirect the base with set_app_base_dir.
std::filesystem::path get_app_base_dir();
void set_app_base_dir(const std::filesystem::path& dir);  // empty path: back to the rule

// Folder of shipped resources. Under set_app_base_dir: "resources" in that
// folder when it exists, else that folder.
std::filesystem::path get_resource_dir();

}  // namespace zolva
