#include "app/gui/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <system_error>

#include "app/handover.h"
#include "app/path_text.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

QString utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

SingleInstance::SingleInstance(const fs::path& config_dir, QObject* parent)
    : QObject(parent), name_(server_name(config_dir)) {
  lock_ = std::make_unique<QLockFile>(utf8(path_to_utf8(config_dir / "ZolvaLogViewer.lock")));
  // Never stale by age: a lock is stale only when its process is gone.
  lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

QString SingleInstance::server_name(const fs::path& config_dir) {
  std::error_code ec;
  fs::path dir = fs::weakly_canonical(config_dir, ec);
  if (ec) dir = config_dir.lexically_normal();
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(path_to_utf8(dir)), QCryptographicHash::Sha256);
  const QString leaf = QStringLiteral("zolva-") + QString::fromLatin1(hash.toHex().left(32));
  // The user's own runtime folder (mode 0700): nobody else can take the name.
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return runtime.isEmpty() ? leaf : QDir(runtime).filePath(leaf);
}

bool SingleInstance::acquire() {
  if (lock_->tryLock(0)) return true;
  return lock_->error() != QLockFile::LockFailedError;
}

bool SingleInstance::hand_over(const std::string& message, int timeout_ms) {
  const QDeadlineTimer deadline(timeout_ms);
  while (true) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (socket.waitForConnected(500)) {
      socket.write(QByteArray::fromStdString(message));
      const bool sent = socket.waitForBytesWritten(2000);
      socket.disconnectFromServer();
      if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(2000);
      return sent;
    }
    // The running copy may still be starting.
    if (deadline.hasExpired()) return false;
    QThread::msleep(100);
  }
}

void SingleInstance::listen(std::function<void(const std::string&)> on_message) {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket file left by a copy that died; the lock says none runs now.
  QLocalServer::removeServer(name_);
  if (!server_->listen(name_)) return;
  connect(server_, &QLocalServer::newConnection, this, [this, on_message] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      auto buffer = std::make_shared<QByteArray>();
      connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
        buffer->append(socket->readAll());
        if (static_cast<std::size_t>(buffer->size()) > MAX_HANDOVER_BYTES) socket->abort();
      });
      auto finish = [socket, buffer, on_message] {
        buffer->append(socket->readAll());
        socket->deleteLater();
        if (static_cast<std::size_t>(buffer->size()) <= MAX_HANDOVER_BYTES && on_message)
          on_message(buffer->toStdString());
      };
      connect(socket, &QLocalSocket::disconnected, socket, finish);
      // Gone before we listened to it: what it sent is buffered already.
      if (socket->state() == QLocalSocket::UnconnectedState) finish();
    }
  });
}

}  // namespace zolva
