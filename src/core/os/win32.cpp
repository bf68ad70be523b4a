#include <fcntl.h>
#include <io.h>
#include <windows.h>
// needs windows.h first
#include <shellapi.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/os.h"
#include "core/path_utf8.h"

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

bool list_folder(const fs::path& dir, std::vector<FolderEntry>& out, std::error_code& ec) {
  ec.clear();
  fs::path full = fs::absolute(dir, ec);
  if (ec) return false;
  full.make_preferred();
  // The "\\?\" form lifts the 260-character limit; it takes only full paths
  // with backslashes, and UNC paths as "\\?\UNC\server\share".
  const std::wstring& native = full.native();
  std::wstring pattern = native.starts_with(L"\\\\?\\") ? native
                         : native.starts_with(L"\\\\")  ? L"\\\\?\\UNC\\" + native.substr(2)
                                                        : L"\\\\?\\" + native;
  if (!pattern.ends_with(L'\\')) pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    // An empty folder has no entries rather than failing.
    if (e == ERROR_FILE_NOT_FOUND) return true;
    ec.assign(static_cast<int>(e), std::system_category());
    return false;
  }
  do {
    const std::wstring_view name(data.cFileName);
    if (name == L"." || name == L"..") continue;
    // A link to a file carries the file's attributes but for the reparse
    // flag; a link to a folder carries the folder flag.
    const bool regular = !(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
    out.push_back({dir / fs::path(std::wstring(name)), regular});
  } while (FindNextFileW(h, &data));
  const DWORD e = GetLastError();
  FindClose(h);
  if (e != ERROR_NO_MORE_FILES) {
    ec.assign(static_cast<int>(e), std::system_category());
    return false;
  }
  return true;
}

// The temporary folder is the user's own already.
bool private_folder(const fs::path& dir, std::string& why) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) why = "cannot make " + path_to_utf8(dir) + ": " + ec.message();
  return !ec;
}

// Named pipes are no files: each takes a bare name, and the toolkit's user
// access option lets only this user open it.
fs::path socket_folder(std::string&) { return {}; }

// Only this user can open the pipe (see above).
bool peer_is_this_user(std::intptr_t) { return true; }

std::vector<std::string> wide_command_line() {
  std::vector<std::string> args;
  int n = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!wide) return args;
  for (int i = 0; i < n; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(size > 1 ? static_cast<std::size_t>(size) : 1, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
    arg.resize(arg.size() - 1);
    args.push_back(std::move(arg));
  }
  LocalFree(wide);
  return args;
}

void binary_stdio() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

namespace {

std::atomic<bool> g_end_requested{false};
std::atomic<bool> g_end_handled{false};
std::atomic<DWORD> g_end_event{0xffffffff};

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // Asked twice: the close the first one asked for is not happening.
      if (g_end_event.exchange(event) == event) return FALSE;
      g_end_requested = true;
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      g_end_event = event;
      g_end_requested = true;
      // The process ends when this returns (the system allows about five
      // seconds): the program closes meanwhile.
      for (int i = 0; i < 90 && !g_end_handled; ++i) Sleep(50);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void catch_end_requests() { SetConsoleCtrlHandler(on_console_event, TRUE); }

bool end_requested() { return g_end_requested; }

void end_request_handled() { g_end_handled = true; }

}  // namespace zolva::os
