#pragma once
// Qt's own texts (the buttons and captions of the file and folder pickers,
// the colour chooser, the prompts) in Japanese, like every other word.
#include <filesystem>
#include <vector>

class QTranslator;

namespace zolva {

inline constexpr const char* QT_TRANSLATION_FILE = "qtbase_ja.qm";

// Where the file is looked for, in order: "translations" in the resource
// folder (what a packaged program ships), then Qt's own installation.
std::vector<std::filesystem::path> qt_translation_candidates();

// Installs the first candidate that loads; absent when none does. The
// translator belongs to the application.
QTranslator* install_qt_translation();

}  // namespace zolva
