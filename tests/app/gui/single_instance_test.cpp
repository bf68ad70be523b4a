// One running copy per configuration folder, with the real program: a later
// start hands its folder over and exits; a copy killed outright, one whose
// folder is full, and one that is closing do not block the next start.
#include "app/gui/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/config_keys.h"
#include "app/gui/app_fixture.h"
#include "app/handover.h"
#include "app/path_text.h"
#include "core/failure_log.h"
#include "core/json_file.h"
#include "support/process.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zolva::test {
namespace {

namespace fs = std::filesystem;

// The child may write no file past `bytes`: a full disk as the program sees
// it. A write past the limit fails instead of ending the program.
ChildSetup file_size_limit(rlim_t bytes) {
  return [bytes] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
  };
}

// Room for the viewer's own descriptors (about ten) and the connections it
// keeps, not for a hundred more.
constexpr rlim_t kViewerDescriptors = 48;

// The child may hold no more than `count` descriptors open.
ChildSetup descriptor_limit(rlim_t count) {
  return [count] {
    rlimit r{};
    getrlimit(RLIMIT_NOFILE, &r);
    r.rlim_cur = count;
    setrlimit(RLIMIT_NOFILE, &r);
  };
}

// Space returns for a running child.
void lift_file_size_limit(int pid) {
  rlimit r{};
  getrlimit(RLIMIT_FSIZE, &r);
  r.rlim_cur = r.rlim_max;
  ASSERT_EQ(prlimit(pid, RLIMIT_FSIZE, &r, nullptr), 0);
}

bool eventually(const std::function<bool()>& condition, int timeout_ms = 30000) {
  for (int waited = 0; waited < timeout_ms; waited += 50) {
    if (condition()) return true;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// The process id a lock file names, or -1.
long long lock_holder(const fs::path& lock) {
  std::ifstream in(lock);
  long long pid = -1;
  in >> pid;
  return in ? pid : -1;
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() {
    // The configuration folder is the executable's: each test has its own copy.
    exe = dir.path() / "ZolvaLogViewer";
    std::error_code ec;
    fs::create_hard_link(ZOLVA_VIEWER_PATH, exe, ec);
    if (ec) fs::copy_file(ZOLVA_VIEWER_PATH, exe);
    for (const char* name : {"a", "b", "c"}) fs::create_directories(dir.path() / name);
  }
  std::string folder(const char* name) const { return path_to_utf8(fs::canonical(dir.path() / name)); }
  static Json load_config_at(const fs::path& folder) {
    const Json cfg =
        Json::parse(read_file_bytes(folder / "ZolvaLogViewer.config.json").value_or("{}"), nullptr, false);
    return cfg.is_object() ? cfg : Json::object();
  }
  // The followed folder as the running copy stored it, once it equals want.
  bool stored_log_dir_becomes(const std::string& want) const {
    for (int i = 0; i < 100; ++i) {
      const auto text = read_file_bytes(dir.path() / "ZolvaLogViewer.config.json");
      if (text) {
        const Json cfg = Json::parse(*text, nullptr, false);
        if (cfg.is_object() && cfg.value("log_dir", "") == want) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  fs::path lock() const { return dir.path() / "ZolvaLogViewer.lock"; }
  std::string failure_log() const { return read_file_bytes(dir.path() / kFailureLogName).value_or(""); }
  // A running copy answers on its socket (the probe is an empty message,
  // which it ignores).
  bool answers() const {
    return eventually([this] {
      QLocalSocket probe;
      probe.connectToServer(SingleInstance::server_name(dir.path()));
      return probe.waitForConnected(200);
    });
  }
  // A folder whose name is not UTF-8, as some file systems allow.
  std::string odd_folder() const {
    const fs::path p = dir.path() / "logs_\xff\xfe";
    fs::create_directories(p);
    return path_to_utf8(p);
  }

  TempDir dir;
  fs::path exe;
};

TEST_F(SingleInstanceTest, LaterStartHandsOverAndAKilledCopyDoesNotBlock) {
  RunningProcess first({exe.string(), "--dir", folder("a")});
  // Started together, either copy could take the lock: the later one starts
  // once the first holds it (it may still be starting; the hand-over waits).
  for (int i = 0; i < 200 && !fs::exists(dir.path() / "ZolvaLogViewer.lock"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const ProcessResult second = run_process({exe.string(), "--dir", folder("b")});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("既に起動しています"), std::string::npos) << second.out;
  EXPECT_EQ(second.out.find('\n'), second.out.size() - 1) << second.out;
  EXPECT_TRUE(stored_log_dir_becomes(folder("b")));

  // Killed outright: its lock stays behind, stale.
  first.stop(SIGKILL);
  ASSERT_TRUE(fs::exists(dir.path() / "ZolvaLogViewer.lock"));
  RunningProcess next({exe.string()});
  // The stale lock is taken over by `next`; wait until it is renewed.
  const auto stale = fs::last_write_time(dir.path() / "ZolvaLogViewer.lock");
  for (int i = 0; i < 200; ++i) {
    std::error_code ec;
    const auto now = fs::last_write_time(dir.path() / "ZolvaLogViewer.lock", ec);
    if (!ec && now != stale) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const fs::path cwd = fs::current_path();
  fs::current_path(dir.path());
  const ProcessResult later = run_process({exe.string(), "--dir", "c"});
  fs::current_path(cwd);
  EXPECT_EQ(later.status, 0) << later.err;
  EXPECT_TRUE(stored_log_dir_becomes(folder("c"))) << "relative --dir taken against the later start's folder";
}

TEST_F(SingleInstanceTest, ALaterStartWithAFolderNameThatIsNotTextSwitchesAndNeverDies) {
  RunningProcess first({exe.string(), "--dir", folder("a")});
  ASSERT_TRUE(eventually([this] { return fs::exists(lock()); }));
  const ProcessResult second = run_process({exe.string(), "--dir", odd_folder()});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("切り替えました"), std::string::npos) << second.out;
  // The running copy took it (it answered) and refused the folder, storing nothing.
  EXPECT_FALSE(load_config_at(dir.path()).contains("log_dir"));
  const ProcessResult third = run_process({exe.string(), "--dir", folder("b")});
  EXPECT_EQ(third.status, 0) << third.err;
  EXPECT_TRUE(stored_log_dir_becomes(folder("b")));
}

TEST_F(SingleInstanceTest, AFirstStartWithAFolderNameThatIsNotTextSaysWhyAndFollowsTheConfiguredOne) {
  write_file_atomic(dir.path() / "ZolvaLogViewer.config.json",
                    dump_json_text(Json{{"log_dir", folder("a")}}));
  RunningProcess first({exe.string(), "--dir", odd_folder()});
  EXPECT_TRUE(eventually([this] {
    const std::string log = failure_log();
    return log.find("UTF-8 ではないため使えません") != std::string::npos &&
           log.find("; following " + folder("a") + "\n") != std::string::npos;
  })) << failure_log();
  EXPECT_TRUE(answers());
  int status = 0;
  EXPECT_FALSE(first.wait_exit(0, &status)) << status;
}

// A full disk: saves fail, are said in the failure log, and what they held
// is written with the first save after space returns.
TEST_F(SingleInstanceTest, SavesThatFindNoSpaceAreLoggedAndWrittenOnceSpaceReturns) {
  const Json padded{{"pad", std::string(8000, 'x')}};
  write_file_atomic(dir.path() / "ZolvaLogViewer.config.json", dump_json_text(padded));
  RunningProcess first({exe.string(), "--dir", folder("a")}, file_size_limit(4096));
  // Construction stores "topmost", which cannot be written.
  EXPECT_TRUE(eventually([this] {
    return failure_log().find("save configuration: cannot write " +
                              path_to_utf8(fs::canonical(dir.path()) / "ZolvaLogViewer.config.json") +
                              ": file too large\n") != std::string::npos;
  })) << failure_log();
  ASSERT_TRUE(answers());
  EXPECT_EQ(load_config_at(dir.path()), padded);

  lift_file_size_limit(first.pid());
  const ProcessResult second = run_process({exe.string(), "--dir", folder("b")});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_TRUE(stored_log_dir_becomes(folder("b")));
  const Json cfg = load_config_at(dir.path());
  EXPECT_EQ(cfg["pad"], padded["pad"]);
  EXPECT_TRUE(cfg.contains("topmost")) << "the failed save's key is written with the next one";
}

// A copy that started while its folder could hold no lock (a full disk) still
// takes later starts, whether they can write the lock or not.
TEST_F(SingleInstanceTest, ACopyRunningWithoutALockStillTakesLaterStarts) {
  for (const bool later_also_full : {true, false}) {
    SCOPED_TRACE(later_also_full ? "the later start can write no lock either"
                                 : "the lock is free for the later start");
    RunningProcess first({exe.string(), "--dir", folder("a")}, file_size_limit(0));
    ASSERT_TRUE(answers());
    ASSERT_FALSE(fs::exists(lock()));
    RunningProcess second({exe.string(), "--dir", folder("b")},
                          later_also_full ? file_size_limit(0) : ChildSetup{});
    int status = -1;
    ASSERT_TRUE(second.wait_exit(15000, &status)) << "a second copy runs";
    EXPECT_EQ(status, 0);
    EXPECT_NE(second.read_line(1000).find("切り替えました"), std::string::npos);
    EXPECT_FALSE(fs::exists(lock())) << "the later start let go of the lock it took";
  }
}

// Process ids are reused after a kill -9: a lock naming a live process that
// is not this program there is stale. The lock file's own check catches
// another program by name; a copy of the program in another folder (which
// keeps its own lock there) it takes for the holder.
TEST_F(SingleInstanceTest, ALockWhoseProcessNowRunsAnotherProgramIsTakenOver) {
  std::string held;
  {
    RunningProcess first({exe.string(), "--dir", folder("a")});
    ASSERT_TRUE(answers());
    held = read_file_bytes(lock()).value_or("");
    first.stop(SIGKILL);
  }
  ASSERT_NE(held.find('\n'), std::string::npos);
  TempDir elsewhere;
  std::error_code ec;
  fs::create_hard_link(exe, elsewhere.path() / "ZolvaLogViewer", ec);
  if (ec) fs::copy_file(exe, elsewhere.path() / "ZolvaLogViewer");
  RunningProcess copy_elsewhere({(elsewhere.path() / "ZolvaLogViewer").string(), "--dir", folder("a")});
  ASSERT_TRUE(eventually([&] { return fs::exists(elsewhere.path() / "ZolvaLogViewer.lock"); }));

  const struct {
    const char* name;
    long long pid;
  } holders[] = {
      {"this test, another program", getpid()},
      {"the program's copy in another folder", copy_elsewhere.pid()},
  };
  for (const auto& h : holders) {
    SCOPED_TRACE(h.name);
    std::ofstream(lock(), std::ios::binary | std::ios::trunc) << h.pid << held.substr(held.find('\n'));
    ASSERT_EQ(lock_holder(lock()), h.pid);
    RunningProcess next({exe.string(), "--dir", folder("b")});
    EXPECT_TRUE(eventually([&] { return lock_holder(lock()) == next.pid(); })) << failure_log();
    EXPECT_TRUE(answers());
    next.stop(SIGKILL);
  }
  EXPECT_NE(
      failure_log().find("process " + std::to_string(copy_elsewhere.pid()) + ", which runs another program"),
      std::string::npos)
      << failure_log();
}

// A portable folder carried to another machine after a crash, or a renamed
// machine: the lock names a host whose process cannot be looked at, and no
// copy answers here.
TEST_F(SingleInstanceTest, ALockNamingAnotherMachineWhoseCopyDoesNotAnswerIsTakenOver) {
  std::ofstream(lock(), std::ios::binary) << "4242\nZolvaLogViewer\nanother-machine\n0123abcd\n";
  RunningProcess next({exe.string(), "--dir", folder("a")});
  EXPECT_TRUE(eventually([&] { return lock_holder(lock()) == next.pid(); }, 60000)) << failure_log();
  EXPECT_TRUE(answers());
  EXPECT_NE(
      failure_log().find("from process 4242 on host another-machine, whose copy does not answer here\n"),
      std::string::npos)
      << failure_log();
}

// Without a session folder the socket goes to the shared temporary folder,
// where another user can be there first: a folder under the name the
// program takes, and one under the name the toolkit would fall back to,
// each with a socket that answers as a running copy would.
TEST_F(SingleInstanceTest, ASocketFolderThatIsNotTheUsersAloneIsRefused) {
  TempDir shared;
  ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
  QString leaf;
  {
    TempDir session;
    ::chmod(session.path().c_str(), 0700);
    ScopedEnv runtime("XDG_RUNTIME_DIR", session.path().string());
    leaf = QFileInfo(SingleInstance::server_name(dir.path())).fileName();
  }
  ScopedEnv tmpdir("TMPDIR", shared.path().string());
  ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  const bool root = ::geteuid() == 0;
  const fs::path theirs = shared.path() / ("zolva-" + std::to_string(::geteuid()));
  std::vector<fs::path> catch_at = {theirs / leaf.toStdString()};
  if (root) {
    // Another user's folders.
    const passwd* me = ::getpwuid(::geteuid());
    const fs::path toolkit = shared.path() / (std::string("runtime-") + (me ? me->pw_name : "root"));
    for (const fs::path& p : {theirs, toolkit}) {
      ASSERT_EQ(::mkdir(p.c_str(), 0777), 0);
      ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
    }
    catch_at.push_back(shared.path() / leaf.toStdString());
  } else {
    // Only root can make another user's folder: a link to one of the test's.
    const fs::path target = shared.path() / "elsewhere";
    fs::create_directories(target);
    fs::create_directory_symlink(target, theirs);
  }
  int caught = 0;
  std::vector<std::unique_ptr<QLocalServer>> catchers;
  for (const fs::path& p : catch_at) {
    auto& c = catchers.emplace_back(std::make_unique<QLocalServer>());
    ASSERT_TRUE(c->listen(QString::fromStdString(p.string()))) << p;
    QObject::connect(c.get(), &QLocalServer::newConnection, c.get(), [&caught, server = c.get()] {
      while (QLocalSocket* s = server->nextPendingConnection()) {
        ++caught;
        s->write("ok\n");
        s->flush();
      }
    });
  }

  RunningProcess first({exe.string(), "--dir", folder("a")});
  EXPECT_TRUE(eventually([&] {
    return failure_log().find("no hand-over between copies: " + theirs.string() +
                              (root ? " belongs to user 65534\n" : " is a link\n")) != std::string::npos;
  })) << failure_log();
  EXPECT_TRUE(eventually([&] { return lock_holder(lock()) == first.pid(); }));
  int status = -1;
  EXPECT_FALSE(first.wait_exit(0, &status)) << "told it was running already, exit " << status;
  EXPECT_EQ(caught, 0);
}

// Connections that say nothing: at a low descriptor limit, enough of them
// once used up the running copy's descriptors, and the toolkit then closed
// its socket for good.
TEST_F(SingleInstanceTest, IdleConnectionsAreClosedAndDoNotBlockALaterStart) {
  RunningProcess first({exe.string(), "--dir", folder("a")}, descriptor_limit(kViewerDescriptors));
  ASSERT_TRUE(answers());
  std::vector<std::unique_ptr<QLocalSocket>> idle;
  for (int i = 0; i < 100; ++i) {
    auto& s = idle.emplace_back(std::make_unique<QLocalSocket>());
    s->connectToServer(SingleInstance::server_name(dir.path()));
    s->waitForConnected(200);
  }
  EXPECT_TRUE(eventually(
      [&] {
        for (const auto& s : idle)
          if (s->state() != QLocalSocket::UnconnectedState) return false;
        return true;
      },
      60000));
  const ProcessResult later = run_process({exe.string(), "--dir", folder("b")});
  EXPECT_EQ(later.status, 0) << later.err;
  EXPECT_TRUE(stored_log_dir_becomes(folder("b")));
}

// Another session (another runtime folder) cannot see the running copy's
// socket: the later start says who holds the lock, and where.
TEST_F(SingleInstanceTest, AStartThatFindsNoAnswerSaysWhereTheLockIsAndWhoHoldsIt) {
  TempDir runtimes;
  const fs::path mine = runtimes.path() / "mine", other = runtimes.path() / "other";
  for (const fs::path& p : {mine, other}) ASSERT_EQ(::mkdir(p.c_str(), 0700), 0);
  std::optional<RunningProcess> first;
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", mine.string());
    first.emplace(std::vector<std::string>{exe.string(), "--dir", folder("a")});
    ASSERT_TRUE(answers());
  }
  ScopedEnv runtime("XDG_RUNTIME_DIR", other.string());
  const ProcessResult later = run_process({exe.string(), "--dir", folder("b")});
  EXPECT_EQ(later.status, 1);
  const std::string where =
      "別のコピーがロックしています: " + path_to_utf8(fs::canonical(dir.path()) / "ZolvaLogViewer.lock") +
      " (プロセス " + std::to_string(first->pid()) + ", ホスト ";
  EXPECT_NE(later.err.find("ZolvaLogViewer は既に起動していますが、応答がありません\n" + where),
            std::string::npos)
      << later.err;
  EXPECT_NE(failure_log().find(where), std::string::npos) << failure_log();
}

// A start while the running copy closes: the closing copy takes it no more,
// and the later start waits for the lock and runs itself. The closing copy is
// the application object here, so that its shutdown can be held long.
class SecondStartDuringShutdownTest : public AppFixture {};

TEST_F(SecondStartDuringShutdownTest, WaitsForTheLockAndStartsItself) {
  const fs::path exe = prog_.path() / "ZolvaLogViewer";
  std::error_code ec;
  fs::create_hard_link(ZOLVA_VIEWER_PATH, exe, ec);
  if (ec) fs::copy_file(ZOLVA_VIEWER_PATH, exe);
  const fs::path lock = prog_.path() / "ZolvaLogViewer.lock";

  start();
  auto instance = std::make_unique<SingleInstance>(prog_.path());
  ASSERT_EQ(instance->start(handover_message({}), 0), SingleInstance::Start::run);
  app->_serve_second_starts(*instance);
  app->_on_close();

  // This test holds the lock, but a copy of the program would: the lock is
  // made to name the later start itself, alive and this program.
  const std::string held = read_file_bytes(lock).value_or("");
  ASSERT_NE(held.find('\n'), std::string::npos);
  const std::string rest = held.substr(held.find('\n'));
  const std::string lock_path = lock.string();
  RunningProcess later({exe.string(), "--dir", path_to_utf8(logs)}, [&rest, &lock_path] {
    char digits[24];
    int n = 0;
    for (long long pid = getpid(); pid > 0; pid /= 10) digits[n++] = static_cast<char>('0' + pid % 10);
    char line[24];
    for (int i = 0; i < n; ++i) line[i] = digits[n - 1 - i];
    const int fd = open(lock_path.c_str(), O_WRONLY | O_TRUNC);
    if (fd >= 0 && write(fd, line, static_cast<std::size_t>(n)) == n &&
        write(fd, rest.data(), rest.size()) == static_cast<ssize_t>(rest.size()))
      close(fd);
  });
  ASSERT_TRUE(eventually([&] { return lock_holder(lock) == later.pid(); }));
  // A slow shutdown: the lock stays held while events run.
  eventually([] { return false; }, 2000);
  int status = -1;
  ASSERT_FALSE(later.wait_exit(0, &status)) << "handed to the closing copy, exit " << status;
  instance.reset();  // the closing copy ends, and its lock with it
  EXPECT_TRUE(eventually([&] { return fs::exists(lock) && lock_holder(lock) == later.pid(); }));
  EXPECT_FALSE(later.wait_exit(1000, &status)) << status;
}

}  // namespace
}  // namespace zolva::test
