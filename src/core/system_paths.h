#pragma once
// Where the system says things are; everything else in the core takes paths
// from here.
#include <filesystem>
#include <string>

namespace zolva {

// Folder of the running executable; the working folder when it cannot be told.
std::filesystem::path executable_dir();

// An environment variable as a path, read in UTF-16 on Windows so non-ASCII
// user names survive; empty when unset or empty.
std::filesystem::path environment_path(const char* name);

// The home folder (USERPROFILE, else HOME, on Windows); empty when unknown.
std::filesystem::path home_folder();

// UTF-8 text to a path. A leading "~" alone or before a separator becomes the
// home folder; "~user", other texts and a "~" without a home folder stay as
// they are.
std::filesystem::path expand_user(const std::string& path);

}  // namespace zolva
