/*
 * Finds the program's and the user's folders through the os layer, and expands a leading ~ with
 * the home folder found there.
 */
#include "core/system_paths.h"

#include <cstdlib>
#include <system_error>

#include "core/os.h"
#include "core/path_utf8.h"

namespace zolva {

namespace fs = std::filesystem;

fs::path executable_dir() {
  if (fs::path exe = os::executable_path(); !exe.empty()) return exe.parent_path();
  // With ec passed, a failure here gives an empty path instead of an exception.
  std::error_code ec;
  return fs::current_path(ec);
}

fs::path environment_path(const char* name) { return os::environment_path(name); }

fs::path home_folder() { return os::home_folder(); }

fs::path expand_user(const std::string& path) {
  if (path.empty() || path[0] != '~') return path_from_utf8(path);
  if (path.size() > 1 && path[1] != '/' && path[1] != '\\') return path_from_utf8(path);  // ~user stays
  const fs::path home = home_folder();
  if (home.empty()) return path_from_utf8(path);
  // Skips the ~ and its separator: "~/a" leaves "a", while "~" and "~/" leave nothing and mean the
  // home folder itself.
  const std::string rest = path.size() > 2 ? path.substr(2) : std::string();
  return rest.empty() ? home : home / path_from_utf8(rest);
}

}  // namespace zolva
