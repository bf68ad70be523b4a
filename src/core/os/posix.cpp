#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "core/os.h"

namespace zolva::os {

namespace fs = std::filesystem;

bool local_time(std::time_t t, std::tm& out) { return localtime_r(&t, &out) != nullptr; }

std::FILE* open_for_writing(const fs::path& path) { return std::fopen(path.c_str(), "wb"); }

bool flush_to_disk(std::FILE* f) { return std::fflush(f) == 0 && ::fsync(fileno(f)) == 0; }

int output_gone(std::FILE* f) {
  pollfd p{fileno(f), POLLOUT, 0};
  if (::poll(&p, 1, 0) != 1) return 0;
  if (p.revents & POLLNVAL) return EBADF;
  return (p.revents & (POLLERR | POLLHUP)) ? EPIPE : 0;
}

fs::path executable_path() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe;
}

ProcessMatch process_runs(long long pid, const fs::path& executable) {
  if (pid <= 0 || static_cast<pid_t>(pid) != pid || executable.empty()) return ProcessMatch::unknown;
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return ProcessMatch::other;
  const std::string proc = "/proc/" + std::to_string(pid);
  std::error_code ec;
  std::string exe = fs::read_symlink(proc + "/exe", ec).string();
  if (!ec) {
    // The file was replaced or removed while the process runs.
    constexpr std::string_view kDeleted = " (deleted)";
    if (exe.ends_with(kDeleted)) exe.resize(exe.size() - kDeleted.size());
    const fs::path running(exe);
    if (running == executable) return ProcessMatch::same;
    const bool same = running.filename() == executable.filename() &&
                      fs::equivalent(running.parent_path(), executable.parent_path(), ec);
    return same ? ProcessMatch::same : ProcessMatch::other;
  }
  // Another user's process hides its executable but not its name, of which
  // the kernel keeps the first 15 bytes: a name that differs settles it.
  std::ifstream comm(proc + "/comm");
  std::string name;
  if (comm && std::getline(comm, name) && !name.empty() &&
      name != executable.filename().string().substr(0, 15))
    return ProcessMatch::other;
  return ProcessMatch::unknown;
}

fs::path environment_path(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? fs::path(v) : fs::path();
}

fs::path home_folder() { return environment_path("HOME"); }

bool list_folder(const fs::path& dir, std::vector<FolderEntry>& out, std::error_code& ec) {
  ec.clear();
  fs::directory_iterator it(dir, ec);
  if (ec) return false;
  // Explicit increments: the range-for form throws on a listing error.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return false;
    std::error_code type_ec;
    out.push_back({it->path(), it->is_regular_file(type_ec)});
  }
  return !ec;
}

bool private_folder(const fs::path& dir, std::string& why) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    why = "cannot make " + dir.string() + ": " + std::generic_category().message(errno);
    return false;
  }
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) {
    why = "cannot read " + dir.string() + ": " + std::generic_category().message(errno);
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    why = dir.string() + " is a link";
  } else if (!S_ISDIR(st.st_mode)) {
    why = dir.string() + " is not a folder";
  } else if (st.st_uid != ::geteuid()) {
    why = dir.string() + " belongs to user " + std::to_string(st.st_uid);
  } else if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
    why = dir.string() + " is open to other users (mode " + mode + ")";
  } else {
    return true;
  }
  return false;
}

fs::path socket_folder(std::string& why) {
  // The session's folder, which the system makes for the user alone; one
  // that is not (set by hand) is passed over as the toolkit would.
  const fs::path session = environment_path("XDG_RUNTIME_DIR");
  std::string ignored;
  if (!session.empty() && private_folder(session, ignored)) return session;
  std::error_code ec;
  const fs::path tmp = fs::temp_directory_path(ec);
  const fs::path own = (ec ? fs::path("/tmp") : tmp) / ("zolva-" + std::to_string(::geteuid()));
  if (!private_folder(own, why)) return {};
  return own;
}

bool peer_is_this_user(std::intptr_t socket) {
#ifdef SO_PEERCRED
  ucred cred{};
  socklen_t size = sizeof cred;
  if (::getsockopt(static_cast<int>(socket), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return true;
  return cred.uid == ::geteuid();
#else
  uid_t uid = 0;
  gid_t gid = 0;
  if (::getpeereid(static_cast<int>(socket), &uid, &gid) != 0) return true;
  return uid == ::geteuid();
#endif
}

std::vector<std::string> wide_command_line() { return {}; }

void binary_stdio() {}

namespace {

// Written by the handler only: the first signal caught, 0 for none.
volatile std::sig_atomic_t g_end_signal = 0;

extern "C" void on_end_signal(int sig) {
  if (g_end_signal == sig) {
    // Asked twice: the close the first one asked for is not happening.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    return;
  }
  if (g_end_signal == 0) g_end_signal = sig;
}

}  // namespace

void catch_end_requests() {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = on_end_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
  }
}

bool end_requested() { return g_end_signal != 0; }

// The process goes on until the event loop ends by itself.
void end_request_handled() {}

}  // namespace zolva::os
