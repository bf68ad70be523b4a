#include "app/gui/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <system_error>

#include "app/handover.h"
#include "app/path_text.h"
#include "core/failure_log.h"
#include "core/json_file.h"
#include "core/os.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

QString utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

constexpr int kConnectMs = 500;
// How long a later start waits for the running copy to say it took the
// message. One that stays connected but silent is busy, not closing (a
// closing copy drops the connection): it reads the message when it can.
constexpr int kAnswerMs = 3000;
constexpr int kRetryMs = 100;

// As the lock file names this machine.
std::string this_host() { return QSysInfo::machineHostName().toUtf8().toStdString(); }

}  // namespace

SingleInstance::SingleInstance(const fs::path& config_dir, QObject* parent)
    : QObject(parent),
      lock_path_(utf8(path_to_utf8(config_dir / "ZolvaLogViewer.lock"))),
      lock_file_(config_dir / "ZolvaLogViewer.lock") {
  std::string why;
  name_ = server_name(config_dir, &why);
  if (!why.empty()) report_failure("start", "no hand-over between copies: " + why);
  lock_ = std::make_unique<QLockFile>(lock_path_);
  // Never stale by age: a lock is stale only when its process is gone or
  // runs another program.
  lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

QString SingleInstance::server_name(const fs::path& config_dir, std::string* why) {
  std::error_code ec;
  fs::path dir = fs::weakly_canonical(config_dir, ec);
  if (ec) dir = config_dir.lexically_normal();
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(path_to_utf8(dir)), QCryptographicHash::Sha256);
  const QString leaf = QStringLiteral("zolva-") + QString::fromLatin1(hash.toHex().left(32));
  // A bare name would put the socket in the shared temporary folder, where
  // another user could listen first and be handed the player's folders.
  std::string refused;
  const fs::path folder = os::socket_folder(refused);
  if (!refused.empty()) {
    if (why) *why = refused;
    return {};
  }
  return folder.empty() ? leaf : QDir(utf8(path_to_utf8(folder))).filePath(leaf);
}

SingleInstance::Start SingleInstance::start(const std::string& message, int wait_ms) {
  const QDeadlineTimer deadline(wait_ms);
  while (true) {
    if (lock_->tryLock(0) || take_over_lock()) {
      // A copy that started while its folder could hold no lock runs
      // without one.
      if (send(message)) {
        lock_->unlock();
        return Start::handed_over;
      }
      return Start::run;
    }
    if (lock_->error() != QLockFile::LockFailedError) {
      // Nothing can be written here now (a full disk, a read-only folder):
      // only the socket tells whether a copy runs.
      report_failure("start", "cannot write " + lock_path_.toStdString());
      return send(message) ? Start::handed_over : Start::run;
    }
    if (send(message)) return Start::handed_over;
    if (take_over_lock_from_elsewhere()) return Start::run;
    // The holder may still be starting, or closing: then its lock is free soon.
    if (deadline.hasExpired()) return Start::no_answer;
    QThread::msleep(kRetryMs);
  }
}

std::string SingleInstance::lock_held_text() const {
  return lock_held_message(lock_path_.toStdString(), holder());
}

bool SingleInstance::send(const std::string& message) const {
  if (name_.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kConnectMs)) return false;
  socket.write(QByteArray::fromStdString(message));
  if (!socket.waitForBytesWritten(kConnectMs)) return false;
  const QDeadlineTimer deadline(kAnswerMs);
  QByteArray reply;
  while (!reply.contains('\n')) {
    if (socket.bytesAvailable() == 0 &&
        !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
      if (socket.state() != QLocalSocket::ConnectedState) {
        reply += socket.readAll();
        break;  // dropped: the copy is closing
      }
      if (deadline.hasExpired()) return true;
      continue;
    }
    reply += socket.readAll();
  }
  socket.disconnectFromServer();
  return reply == kTaken;
}

std::optional<LockHolder> SingleInstance::holder() const {
  const auto text = read_file_bytes(lock_file_);
  return text ? parse_lock_holder(*text) : std::nullopt;
}

bool SingleInstance::holder_is_another_program(qint64* pid_out) const {
  const auto h = holder();
  if (!h) return false;  // being written, or gone
  if (held_elsewhere(*h, this_host())) return false;
  if (pid_out) *pid_out = h->pid;
  return os::process_runs(h->pid, os::executable_path()) == os::ProcessMatch::other;
}

// The lock's process id was reused after a crash: the lock is stale though
// its process lives.
bool SingleInstance::take_over_lock() {
  if (lock_->error() != QLockFile::LockFailedError) return false;
  qint64 pid = 0;
  if (!holder_is_another_program(&pid)) return false;
  // Two later starts may decide this at once; the same guard the lock file's
  // own stale removal takes keeps the check and the removal together.
  QLockFile guard(lock_path_ + QStringLiteral(".rmlock"));
  if (!guard.tryLock(0)) return false;
  qint64 again = 0;
  if (!holder_is_another_program(&again) || again != pid) return false;
  if (!lock_->removeStaleLockFile()) return false;
  report_failure("start", "took over " + lock_path_.toStdString() + " from process " + std::to_string(pid) +
                              ", which runs another program");
  return lock_->tryLock(0);
}

// Another machine's copy never answers on this one's socket, and its process
// cannot be looked at from here. A copy that does run here under a former
// host name keeps its lock: the lock file's own system lock stops the removal.
bool SingleInstance::take_over_lock_from_elsewhere() {
  const auto h = holder();
  if (!h || !held_elsewhere(*h, this_host())) return false;
  QLockFile guard(lock_path_ + QStringLiteral(".rmlock"));
  if (!guard.tryLock(0)) return false;
  if (holder() != h || !lock_->removeStaleLockFile()) return false;
  report_failure("start", "took over " + lock_path_.toStdString() + " from process " +
                              std::to_string(h->pid) + " on host " + h->host +
                              ", whose copy does not answer here");
  return lock_->tryLock(0);
}

void SingleInstance::listen(std::function<void(const std::string&)> on_message) {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket file left by a copy that died; the lock says none runs now.
  QLocalServer::removeServer(name_);
  if (!server_->listen(name_)) return;
  listening_ = true;
  connect(server_, &QLocalServer::newConnection, this, [this, on_message] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) accept(socket, on_message);
  });
}

void SingleInstance::accept(QLocalSocket* socket, const std::function<void(const std::string&)>& on_message) {
  // Over the limit: the sender tries again shortly, when idle ones are gone.
  if (open_connections_ >= kMaxConnections) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  if (!os::peer_is_this_user(socket->socketDescriptor())) {
    report_failure("hand-over", "refused a connection from another user");
    socket->abort();
    socket->deleteLater();
    return;
  }
  ++open_connections_;
  connect(socket, &QObject::destroyed, this, [this] { --open_connections_; });
  auto buffer = std::make_shared<QByteArray>();
  auto done = std::make_shared<bool>(false);
  // One message a connection: its line, or what came before the connection
  // ended.
  auto take = [this, socket, buffer, done, on_message] {
    if (*done) return;
    *done = true;
    if (!listening_ || static_cast<std::size_t>(buffer->size()) > MAX_HANDOVER_BYTES) {
      socket->abort();
      return;
    }
    if (on_message) on_message(buffer->toStdString());
    if (socket->state() == QLocalSocket::ConnectedState) {
      socket->write(kTaken);
      socket->disconnectFromServer();
    }
  };
  // A sender writes its line as soon as it connects; one that has not
  // finished it by now is not a later start.
  auto* idle = new QTimer(socket);
  idle->setSingleShot(true);
  connect(idle, &QTimer::timeout, socket, [socket, done] {
    if (*done) return;
    *done = true;
    socket->abort();
  });
  idle->start(kIdleMs);
  connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, take] {
    buffer->append(socket->readAll());
    if (static_cast<std::size_t>(buffer->size()) > MAX_HANDOVER_BYTES) {
      socket->abort();
    } else if (buffer->contains('\n')) {
      take();
    }
  });
  connect(socket, &QLocalSocket::disconnected, socket, [socket, buffer, take] {
    buffer->append(socket->readAll());
    take();
    socket->deleteLater();
  });
  // Gone before we listened to it: what it sent is buffered already.
  if (socket->bytesAvailable() > 0) {
    buffer->append(socket->readAll());
    if (buffer->contains('\n')) take();
  }
  if (socket->state() == QLocalSocket::UnconnectedState) {
    take();
    socket->deleteLater();
  }
}

void SingleInstance::stop_listening() {
  listening_ = false;
  if (!server_) return;
  server_->close();
  // Connections already taken but not yet read end unanswered, so their
  // senders know to wait.
  for (QLocalSocket* socket : server_->findChildren<QLocalSocket*>()) socket->abort();
}

}  // namespace zolva
