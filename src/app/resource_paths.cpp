/*
 * Joins fixed file names to the resource folder, asked for on each call; nothing here checks that
 * the files exist.
 */
#include "app/resource_paths.h"

#include "core/app_paths.h"

namespace zolva {

std::filesystem::path get_icon_ico_path() { return get_resource_dir() / "zolvalogviewer_icon.ico"; }
std::filesystem::path get_icon_png_path() { return get_resource_dir() / "zolvalogviewer_icon.png"; }
std::filesystem::path get_notify_wav_path() { return get_resource_dir() / "0080.wav"; }

}  // namespace zolva
