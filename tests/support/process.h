#pragma once
// Runs a command-line program from a test (POSIX only).
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zolva::test {

struct ProcessResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// What the child does before it runs the program (limits, signal
// dispositions that the program inherits).
using ChildSetup = std::function<void()>;

// Runs argv[0] with the arguments, feeding `input` on standard input, and
// waits for it.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input = "",
                          const ChildSetup& setup = {});

// The path of a program on the PATH, if there is one.
std::optional<std::string> find_tool(const std::string& name);

// A program left running, its standard output read line by line.
class RunningProcess {
 public:
  explicit RunningProcess(const std::vector<std::string>& argv, const ChildSetup& setup = {});
  ~RunningProcess();
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;

  // The next output line (without its LF), or "" when none comes within the time.
  std::string read_line(int timeout_ms);
  // Sends a signal and waits for the exit: the exit status, or -1.
  int stop(int signal_number);
  // Waits up to timeout_ms for the program to end by itself: true with its
  // exit status in *status (-1 when it did not exit normally).
  bool wait_exit(int timeout_ms, int* status);
  int pid() const { return pid_; }

 private:
  int pid_ = -1;
  int out_fd_ = -1;
  std::string buffer_;
};

}  // namespace zolva::test
