/*
 * Finds the folder the program works from: an override when one is set, else the folder of the
 * running executable, else the current directory. The executable's folder is looked up once and
 * kept, while the override is read on every call and so can be set later.
 */
#include "app/app_paths.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zolva {

namespace fs = std::filesystem;

namespace {
fs::path& override_dir() {
  static fs::path dir;
  return dir;
}

fs::path executable_dir() {
  std::error_code ec;
#ifdef _WIN32
  std::wstring buf(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
  // A result as long as the buffer means the path was cut off, so it is refused like 0, which
  // means failure.
  if (n > 0 && n < buf.size()) {
    buf.resize(n);
    return fs::path(buf).parent_path();
  }
#else
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path();
#endif
  return fs::current_path(ec);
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
