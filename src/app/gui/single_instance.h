#pragma once
// One running copy per configuration folder: a lock file in that folder, and
// a local socket on which the running copy hears later starts. The socket
// lives in the user's private runtime folder and only the user may connect.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;

namespace zolva {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const std::filesystem::path& config_dir, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this is the only copy, or when the folder cannot hold a lock
  // at all (nothing could be saved there either). A lock left by a copy that
  // died is taken over.
  bool acquire();

  // A later start: sends message to the running copy, waiting up to
  // timeout_ms for it to listen. False when nobody took it.
  bool hand_over(const std::string& message, int timeout_ms);

  // The running copy: every message a later start sends.
  void listen(std::function<void(const std::string&)> on_message);

  // Derived from the folder's path by a hash, so no path text reaches it.
  static QString server_name(const std::filesystem::path& config_dir);

 private:
  QString name_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
};

}  // namespace zolva
