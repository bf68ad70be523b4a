// Requests from outside to end the program, caught: each raises the flag
// instead of ending the process, the same signal again ends it, and one that
// was ignored at start stays ignored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/os.h"

namespace zolva {
namespace {

// Runs `child` in a process of its own: its exit status, or 100 + the signal that ended it.
int in_child(void (*child)(int), int sig) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    child(sig);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? 100 + WTERMSIG(status) : WEXITSTATUS(status);
}

void caught_then_ended_by_a_repeat(int sig) {
  os::catch_end_requests();
  if (os::end_requested()) ::_exit(1);
  ::kill(::getpid(), sig);  // delivered before kill returns
  if (!os::end_requested()) ::_exit(2);
  ::kill(::getpid(), sig == SIGHUP ? SIGTERM : SIGHUP);  // another one: still alive
  ::kill(::getpid(), sig);
  ::_exit(3);
}

void ignored_stays_ignored(int sig) {
  ::signal(sig, SIG_IGN);
  os::catch_end_requests();
  ::kill(::getpid(), sig);
  ::_exit(os::end_requested() ? 4 : 0);
}

TEST(EndRequests, ASignalIsCaughtOnceAndEndsTheProcessWhenRepeated) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    EXPECT_EQ(in_child(caught_then_ended_by_a_repeat, sig), 100 + sig);
    EXPECT_EQ(in_child(ignored_stays_ignored, sig), 0);
  }
}

}  // namespace
}  // namespace zolva
