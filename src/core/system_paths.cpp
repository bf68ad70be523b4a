#include "core/system_paths.h"

#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zolva {

namespace fs = std::filesystem;

namespace {
// The text is UTF-8 from the configuration; a plain std::string path would be
// read in the ANSI code page on Windows.
fs::path from_utf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }
}  // namespace

fs::path executable_dir() {
  std::error_code ec;
#ifdef _WIN32
  std::wstring buf(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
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

fs::path environment_path(const char* name) {
#ifdef _WIN32
  std::wstring wide(name, name + std::char_traits<char>::length(name));
  const wchar_t* v = _wgetenv(wide.c_str());
  return v && *v ? fs::path(v) : fs::path();
#else
  const char* v = std::getenv(name);
  return v && *v ? fs::path(v) : fs::path();
#endif
}

fs::path home_folder() {
#ifdef _WIN32
  if (fs::path p = environment_path("USERPROFILE"); !p.empty()) return p;
#endif
  return environment_path("HOME");
}

fs::path expand_user(const std::string& path) {
  if (path.empty() || path[0] != '~') return from_utf8(path);
  if (path.size() > 1 && path[1] != '/' && path[1] != '\\') return from_utf8(path);  // ~user stays
  const fs::path home = home_folder();
  if (home.empty()) return from_utf8(path);
  const std::string rest = path.size() > 2 ? path.substr(2) : std::string();
  return rest.empty() ? home : home / from_utf8(rest);
}

}  // namespace zolva
