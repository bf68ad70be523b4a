#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "core/os.h"

namespace zolva::os {

namespace fs = std::filesystem;

bool local_time(std::time_t t, std::tm& out) { return localtime_s(&out, &t) == 0; }

std::FILE* open_for_writing(const fs::path& path) { return _wfopen(path.c_str(), L"wb"); }

bool flush_to_disk(std::FILE* f) { return std::fflush(f) == 0 && _commit(_fileno(f)) == 0; }

// A closed pipe shows only when written to.
int output_gone(std::FILE*) { return 0; }

fs::path executable_path() {
  std::wstring buf(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
  if (n == 0 || n >= buf.size()) return {};
  buf.resize(n);
  return fs::path(buf);
}

fs::path environment_path(const char* name) {
  const std::wstring wide(name, name + std::char_traits<char>::length(name));
  const wchar_t* v = _wgetenv(wide.c_str());
  return v && *v ? fs::path(v) : fs::path();
}

fs::path home_folder() {
  if (fs::path p = environment_path("USERPROFILE"); !p.empty()) return p;
  return environment_path("HOME");
}

void binary_stdio() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace zolva::os
