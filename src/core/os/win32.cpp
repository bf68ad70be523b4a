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

ProcessMatch process_runs(long long pid, const fs::path& executable) {
  if (pid <= 0 || pid > 0xffffffffLL || executable.empty()) return ProcessMatch::unknown;
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!h) return GetLastError() == ERROR_INVALID_PARAMETER ? ProcessMatch::other : ProcessMatch::unknown;
  std::wstring image(32768, L'\0');
  DWORD n = static_cast<DWORD>(image.size());
  const bool named = QueryFullProcessImageNameW(h, 0, image.data(), &n) != 0;
  DWORD code = 0;
  const bool exited = GetExitCodeProcess(h, &code) && code != STILL_ACTIVE;
  CloseHandle(h);
  if (exited) return ProcessMatch::other;
  if (!named) return ProcessMatch::unknown;
  image.resize(n);
  // Names compare as the file system does: letter case ignored.
  const auto same_name = [](const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
  };
  const fs::path running(image);
  if (same_name(running.native(), executable.native())) return ProcessMatch::same;
  std::error_code ec;
  const bool same = same_name(running.filename().native(), executable.filename().native()) &&
                    fs::equivalent(running.parent_path(), executable.parent_path(), ec);
  return same ? ProcessMatch::same : ProcessMatch::other;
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
