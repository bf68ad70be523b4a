/*
 * Starts child programs with fork and execv and collects their output and exit status. run_process
 * redirects the three standard streams to files in a temporary folder and blocks until the child
 * ends, whereas RunningProcess keeps a pipe on the child's standard output so that a test can read
 * lines while it runs. Both run the caller's setup in the child, after the redirection and before
 * the program takes over. In RunningProcess, pid_ turns to -1 once the child has been reaped,
 * which keeps later calls from signalling or waiting for it again.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/temp_dir.h"

namespace zolva::test {

namespace {

[[noreturn]] void exec(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // execv does not search the PATH, so argv[0] must be a path such as find_tool returns. It comes
  // back only on failure, and _exit then ends the child without running the exit handlers it
  // inherited from the test process.
  execv(args[0], args.data());
  _exit(127);
}

int exit_status(int wstatus) { return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1; }

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input,
                          const ChildSetup& setup) {
  TempDir dir;
  // With files instead of pipes, the child can write any amount of output without blocking on a
  // full pipe while the parent sits in waitpid.
  const auto in_path = dir.write("stdin", input);
  const auto out_path = dir.path() / "stdout";
  const auto err_path = dir.path() / "stderr";
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (setup) setup();
    exec(argv);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return {exit_status(wstatus), slurp(out_path), slurp(err_path)};
}

RunningProcess::RunningProcess(const std::vector<std::string>& argv, const ChildSetup& setup) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(fds[1], 1);
    dup2(null, 2);
    close(fds[0]);
    if (setup) setup();
    exec(argv);
  }
  // While the parent held this write end open, read_line would not see the end of the output after
  // the child exits.
  close(fds[1]);
  out_fd_ = fds[0];
}

RunningProcess::~RunningProcess() {
  if (pid_ > 0) stop(SIGKILL);
  if (out_fd_ >= 0) close(out_fd_);
}

std::string RunningProcess::read_line(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    const auto lf = buffer_.find('\n');
    if (lf != std::string::npos) {
      std::string line = buffer_.substr(0, lf);
      buffer_.erase(0, lf + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "";
    pollfd p{out_fd_, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, and the deadline check above decides
    // whether to give up.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    const ssize_t got = read(out_fd_, chunk, sizeof chunk);
    if (got <= 0) return "";
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
}

bool RunningProcess::wait_exit(int timeout_ms, int* status) {
  if (pid_ <= 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    int wstatus = 0;
    if (waitpid(pid_, &wstatus, WNOHANG) == pid_) {
      pid_ = -1;
      if (status) *status = exit_status(wstatus);
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    usleep(50 * 1000);
  }
}

int RunningProcess::stop(int signal_number) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal_number);
  int wstatus = 0;
  waitpid(pid_, &wstatus, 0);
  pid_ = -1;
  return exit_status(wstatus);
}

std::optional<std::string> find_tool(const std::string& name) {
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  for (std::string dir; std::getline(path, dir, ':');) {
    const std::string p = dir + "/" + name;
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return std::nullopt;
}

}  // namespace zolva::test
