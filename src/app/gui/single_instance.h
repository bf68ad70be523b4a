#pragma once
// One running copy per configuration folder: a lock file in that folder, and
// a local socket on which the running copy hears later starts. The socket
// lives in a folder that is the user's alone, and the running copy hangs up
// on anyone else; where no such folder can be had, copies run without it.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/lock_holder.h"

class QLocalServer;
class QLocalSocket;

namespace zolva {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const std::filesystem::path& config_dir, QObject* parent = nullptr);
  ~SingleInstance() override;

  enum class Start {
    run,          // the only copy (or the folder holds no lock and none answers)
    handed_over,  // a running copy took the message
    no_answer,    // a copy of this program holds the lock and did not answer
  };

  // Decides a start. While another copy holds the lock it is asked to take
  // `message`; a copy that is closing does not take it, and its lock is
  // waited for up to wait_ms. A lock held by a process that is not this
  // program (its id reused after a crash) is taken over. Where the lock
  // cannot be written at all, or was free, the socket still tells whether a
  // copy that could not write its own lock is running. A lock naming another
  // machine whose copy does not answer here is taken over at once.
  Start start(const std::string& message, int wait_ms);

  // Where the lock is and who holds it, for a start that found no answer.
  std::string lock_held_text() const;

  // The running copy: every message a later start sends.
  void listen(std::function<void(const std::string&)> on_message);

  // Shutdown has begun: later starts are no longer taken, so they wait for
  // the lock and start themselves.
  void stop_listening();

  // Derived from the folder's path by a hash, so no path text reaches it.
  // Empty, with why, when no folder for it is the user's alone.
  static QString server_name(const std::filesystem::path& config_dir, std::string* why = nullptr);

 private:
  // Connections that have said nothing are closed after this long, and no
  // more than this many are kept open, so that idle ones cannot use up the
  // process's descriptors and close the socket for good.
  static constexpr int kIdleMs = 3000;
  static constexpr int kMaxConnections = 16;
  // The running copy's answer to a message it took.
  static constexpr char kTaken[] = "ok\n";

  bool send(const std::string& message) const;
  bool holder_is_another_program(qint64* pid = nullptr) const;
  bool take_over_lock();
  bool take_over_lock_from_elsewhere();
  std::optional<LockHolder> holder() const;
  void accept(QLocalSocket* socket, const std::function<void(const std::string&)>& on_message);

  QString name_;
  QString lock_path_;
  std::filesystem::path lock_file_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
  bool listening_ = false;
  int open_connections_ = 0;
};

}  // namespace zolva
