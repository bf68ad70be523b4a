// The folder for the hand-over socket must be the user's alone: another user
// who made it first, or left a link there, would be handed what is meant for
// this user. And the running copy hangs up on another user's connection.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "core/os.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;

// The refusal text in the last table row spells this number out, so the two must change together.
constexpr uid_t kOtherUser = 65534;

// Reads the entry itself with lstat, so a link reports its own mode and not its target's. The mask
// keeps the setuid, setgid and sticky bits next to the nine permission bits, so 01700 would not
// pass for 0700. A missing path gives 0, which no check here expects.
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(PrivateFolderTest, TakesOnlyAFolderOfThisUserAlone) {
  TempDir tmp;
  // The rows that need wide modes call chmod after mkdir because mkdir's mode is cut by the umask:
  // 0777 under umask 022 would become 0755, and the expected "mode 777" would not match.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* refused;  // in why; null when taken
    // Giving a folder away with chown takes root, so that row is passed over for an ordinary user.
    bool needs_root = false;
  } cases[] = {
      {"missing", [](const fs::path&) {}, nullptr},
      {"ours, 0700", [](const fs::path& p) { ::mkdir(p.c_str(), 0700); }, nullptr},
      {"ours, open to others",
       [](const fs::path& p) {
         ::mkdir(p.c_str(), 0700);
         ::chmod(p.c_str(), 0777);
       },
       "is open to other users (mode 777)"},
      {"ours, readable by the group",
       [](const fs::path& p) {
         ::mkdir(p.c_str(), 0700);
         ::chmod(p.c_str(), 0750);
       },
       "is open to other users (mode 750)"},
      {"a link to a folder of ours",
       [&tmp](const fs::path& p) {
         // The target is a 0700 folder of this user, so the link itself is the one thing left to
         // refuse. It sits beside the link under a derived name, such as case4-target.
         const fs::path target = tmp.path() / (p.filename().string() + "-target");
         ::mkdir(target.c_str(), 0700);
         fs::create_directory_symlink(target, p);
       },
       "is a link"},
      {"a file", [&tmp](const fs::path& p) { tmp.write(p.filename(), "x"); }, "is not a folder"},
      {"another user's",
       [](const fs::path& p) {
         ::mkdir(p.c_str(), 0700);
         // A failed ASSERT leaves just this lambda, not the test: the failure is recorded and the
         // loop goes on to check the folder as it stands.
         ASSERT_EQ(::chown(p.c_str(), kOtherUser, kOtherUser), 0);
       },
       "belongs to user 65534", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && ::geteuid() != 0) continue;
    // The number goes up only for rows that run, and a fresh name keeps one row's folder out of
    // the next row's way.
    const fs::path dir = tmp.path() / ("case" + std::to_string(n++));
    c.make(dir);
    std::string why;
    const bool taken = os::private_folder(dir, why);
    if (!c.refused) {
      EXPECT_TRUE(taken) << why;
      // For the "missing" row nothing was made beforehand, so this also shows that the call
      // creates the folder itself, with mode 0700.
      EXPECT_EQ(mode_of(dir), 0700u);
    } else {
      EXPECT_FALSE(taken);
      // The message must name the path directly before the reason, as in "<dir> is a link"; other
      // text may stand around the two.
      EXPECT_NE(why.find(dir.string() + " " + c.refused), std::string::npos) << why;
    }
  }
}

TEST(PrivateFolderTest, SocketsGoToTheSessionFolderElseToOneOfTheUsersOwn) {
  TempDir tmp;
  // One folder plays the private session folder, the other a shared temp folder that is open to
  // everyone and has the sticky bit.
  const fs::path session = tmp.path() / "session", shared = tmp.path() / "shared";
  ::mkdir(session.c_str(), 0700);
  ::mkdir(shared.c_str(), 01777);
  ScopedEnv tmpdir("TMPDIR", shared.string());
  // The fallback name carries the effective user id, for example zolva-1000, so users sharing one
  // temp folder do not collide.
  const fs::path own = shared / ("zolva-" + std::to_string(::geteuid()));
  std::string why;
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", session.string());
    EXPECT_EQ(os::socket_folder(why), session);
    ::chmod(session.c_str(), 0755);
    EXPECT_EQ(os::socket_folder(why), own) << "a session folder open to others is passed over";
  }
  ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  // The fallback folder is already there from the call above, so this covers taking an existing
  // one again.
  EXPECT_EQ(os::socket_folder(why), own);
  EXPECT_EQ(mode_of(own), 0700u);
  EXPECT_EQ(why, "");
  // Someone else was there first.
  fs::remove(own);
  // The link leads to a real folder, so a check that followed it would not report a link. The
  // expected result is an empty path with the reason in why, not some third place.
  fs::create_directory_symlink(session, own);
  EXPECT_EQ(os::socket_folder(why), fs::path());
  EXPECT_NE(why.find("is a link"), std::string::npos) << why;
}

// The server's end of a connection from a process of `uid`.
int accepted_from(uid_t uid, const fs::path& folder) {
  const fs::path name = folder / "s";
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Copying stops one byte short of the array, and the zeroed struct supplies the closing null.
  std::strncpy(addr.sun_path, name.c_str(), sizeof addr.sun_path - 1);
  if (::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(server, 1) != 0)
    return -1;
  ::chmod(name.c_str(), 0777);
  // The socket is already bound and listening here, so the child's connect cannot come too early.
  // Only the child changes its user; the test process keeps its own.
  const pid_t child = ::fork();
  if (child == 0) {
    const int c = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The user must change before connect, because the connection carries the identity held at
    // that moment. Changing to the id already held works without root too.
    const bool ok = ::setuid(uid) == 0 && ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    // _exit skips the exit handlers and buffered output inherited from the test process, which
    // would otherwise run twice.
    _exit(ok ? 0 : 1);
  }
  // The wait is bounded to 60 s: if the child never connects, a bare accept would block for good.
  // The caller then gets -1.
  pollfd ready{server, POLLIN, 0};
  const int conn = ::poll(&ready, 1, 60000) == 1 ? ::accept(server, nullptr, nullptr) : -1;
  int status = -1;
  ::waitpid(child, &status, 0);
  ::close(server);
  // The child has been reaped by now, so callers examine a connection whose peer process has
  // already exited.
  return conn;
}

TEST(PrivateFolderTest, APeerIsThisUserOnlyWhenItRunsAsThisUser) {
  // The folder is opened to 0755 below because the other user needs search permission on it to
  // reach the socket by name.
  TempDir tmp;
  ::chmod(tmp.path().c_str(), 0755);
  const int ours = accepted_from(::geteuid(), tmp.path());
  ASSERT_GE(ours, 0);
  EXPECT_TRUE(os::peer_is_this_user(ours));
  ::close(ours);
  if (::geteuid() != 0) GTEST_SKIP() << "only root can connect as another user";
  // Closing a Unix socket leaves its name in the folder, and a second bind to the same name would
  // fail.
  fs::remove(tmp.path() / "s");
  const int theirs = accepted_from(kOtherUser, tmp.path());
  ASSERT_GE(theirs, 0);
  EXPECT_FALSE(os::peer_is_this_user(theirs));
  ::close(theirs);
}

}  // namespace
}  // namespace zolva::test
