// A process killed at any moment while it records sessions loses at most the
// session it was writing: every session it had finished writing is there,
// whole, when the file is opened again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>

#include "meter/session_store.h"
#include "meter/session_test_records.h"
#include "support/temp_dir.h"

namespace zolva {
namespace {

constexpr int kKills = 25;

// Saves numbered sessions from `first` on, telling the parent each one that
// has been committed; never returns.
[[noreturn]] void save_until_killed(const std::filesystem::path& file, std::uint64_t first, int report_fd) {
  SessionStore store(file);
  if (!store.writable()) _exit(3);
  for (std::uint64_t n = first;; ++n) {
    SessionRecord r = test::numbered_session(n);
    // Longer minute series make the transactions span more pages.
    for (std::int64_t m = 3; m < 200; ++m) r.minutes.push_back({m, test::huge(n), Tally(n)});
    try {
      store.save(r);
    } catch (...) {
      _exit(4);
    }
    if (write(report_fd, &n, sizeof n) != sizeof n) _exit(5);
  }
}

TEST(KilledRecordingTest, KeepsEverySessionFinishedBeforeTheKill) {
  test::TempDir dir;
  const auto file = dir.path() / kSessionHistoryFileName;
  std::mt19937 random(23);
  std::uint64_t next = 0;
  for (int round = 0; round < kKills; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      save_until_killed(file, next, fds[1]);
    }
    close(fds[1]);
    // Kill after a random number of committed sessions, mid-way into the next.
    const int wanted = 1 + static_cast<int>(random() % 5);
    std::uint64_t last = 0;
    int seen = 0;
    while (seen < wanted && read(fds[0], &last, sizeof last) == sizeof last) ++seen;
    usleep(static_cast<useconds_t>(random() % 3000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Whatever else was reported before the kill landed was committed too.
    std::uint64_t more = 0;
    while (read(fds[0], &more, sizeof more) == sizeof more) last = more;
    close(fds[0]);
    ASSERT_EQ(seen, wanted) << "child ended early, status " << status;

    SessionStore store(file);
    ASSERT_TRUE(store.writable()) << store.error();
    ASSERT_EQ(store.notice(), "");
    const auto all = store.sessions();
    // Sessions 0..last, and perhaps the one being written if its commit landed.
    ASSERT_GE(all.size(), last + 1);
    ASSERT_LE(all.size(), last + 2);
    for (const SessionRecord& r : all) {
      const std::uint64_t n = r.totals[SessionTotal::rune_total].to_u64().value() - 1;
      SessionRecord expected = test::numbered_session(n);
      expected.id = r.id;
      expected.minutes.clear();
      EXPECT_EQ(r, expected);
      EXPECT_EQ(store.minutes(r.id).size(), 199u);
    }
    next = all.size();
  }
}

}  // namespace
}  // namespace zolva
