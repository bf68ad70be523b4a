#pragma once
#include <filesystem>

namespace zolva {

// Folder of the running executable: holds the configuration file, the
// pattern file and "task_checks". Tests redirect it with set_app_base_dir.
std::filesystem::path get_app_base_dir();
void set_app_base_dir(const std::filesystem::path& dir);  // empty path: back to the executable's folder

// Folder of shipped resources: "resources" beside the executable when it
// exists, else the program folder.
std::filesystem::path get_resource_dir();

}  // namespace zolva
