#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  // Headless unless the caller chose a platform (for example Xvfb).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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
