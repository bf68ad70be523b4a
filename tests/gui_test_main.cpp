#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Headless: a desktop screen, and beside it a 1920x1080 one at 150 % (Qt's
// scale is its logical DPI over 96), which leaves 1280x720 logical pixels,
// the least screen every window must fit.
constexpr char kScreens[] = R"({"screens": [
  {"name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96},
  {"name": "small", "x": 1920, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 144, "logicalBaseDpi": 96}
]})";

}  // namespace

int main(int argc, char** argv) {
  // Headless unless the caller chose a platform (for example Xvfb).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && dir.isValid()) {
    QFile file(dir.filePath(QStringLiteral("screens.json")));
    if (file.open(QIODevice::WriteOnly) && file.write(kScreens) > 0) {
      file.close();
      qputenv("QT_QPA_PLATFORM",
              "offscreen:configfile=" + QDir::toNativeSeparators(file.fileName()).toUtf8());
    }
  }
  QApplication app(argc, argv);
  // The toolkit's own settings (the file dialog keeps its folders and
  // columns there) in a folder of this run, never the user's, so no run
  // starts from what an earlier one left.
  const QTemporaryDir settings;
  for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
      QSettings::setPath(format, scope, settings.path());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
