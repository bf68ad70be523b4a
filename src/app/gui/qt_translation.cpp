/*
 * Looks for the translation file in an ordered list of folders and installs the first one that
 * loads.
 */
#include "app/gui/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <system_error>

#include "core/app_paths.h"

namespace zolva {

std::vector<std::filesystem::path> qt_translation_candidates() {
  std::vector<std::filesystem::path> out{get_resource_dir() / "translations" / QT_TRANSLATION_FILE};
  const QString qt_dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // UTF-16 carries the path between Qt and the standard library without depending on the narrow
  // character encoding.
  if (!qt_dir.isEmpty()) out.push_back(std::filesystem::path(qt_dir.toStdU16String()) / QT_TRANSLATION_FILE);
  return out;
}

QTranslator* install_qt_translation() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return nullptr;
  for (const std::filesystem::path& file : qt_translation_candidates()) {
    std::error_code ec;
    // With the error code, an unreadable path counts as absent instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    auto* t = new QTranslator(app);
    if (t->load(QString::fromStdU16String(file.u16string())) && QCoreApplication::installTranslator(t))
      return t;
    // A failed candidate is freed at once, and the next is tried.
    delete t;
  }
  return nullptr;
}

}  // namespace zolva
