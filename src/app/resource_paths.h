#pragma once
// Shipped resource files, looked for in the resource folder.
#include <filesystem>

namespace zolva {

std::filesystem::path get_icon_ico_path();    // "zolvalogviewer_icon.ico"
std::filesystem::path get_icon_png_path();    // "zolvalogviewer_icon.png"
std::filesystem::path get_notify_wav_path();  // "0080.wav"

}  // namespace zolva
