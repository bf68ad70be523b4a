#include "core/app_paths.h"

#include <system_error>

#include "core/system_paths.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {
fs::path& override_dir() {
  static fs::path dir;
  return dir;
}
}  // namespace

fs::path get_app_base_dir() {
  if (!override_dir().empty()) return override_dir();
  static const fs::path dir = executable_dir();
  return dir;
}

void set_app_base_dir(const fs::path& dir) { override_dir() = dir; }

fs::path get_resource_dir() {
  const fs::path base = get_app_base_dir();
  std::error_code ec;
  if (fs::is_directory(base / "resources", ec)) return base / "resources";
  return base;
}

}  // namespace zolva
