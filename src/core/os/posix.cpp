#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

fs::path environment_path(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? fs::path(v) : fs::path();
}

fs::path home_folder() { return environment_path("HOME"); }

void binary_stdio() {}

}  // namespace zolva::os
