/*
 * Creates a randomly named folder for a test, writes files into it and deletes the whole tree on
 * destruction. The destructor goes depth first, because a folder can be removed only when it is
 * empty, and it ignores errors.
 */
#include "support/temp_dir.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/os.h"

namespace zolva::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device rd;
  std::mt19937_64 rng(rd());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = fs::temp_directory_path() / ("zolva-test-" + std::to_string(rng()));
    std::error_code ec;
    // create_directory returns false when the folder already exists, so a name in use leads to
    // another attempt and not to a shared folder.
    if (fs::create_directory(p, ec)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

namespace {

// remove_all lists folders through the C runtime, which on Windows stops at
// 260 characters; tests make deeper folders than that.
void remove_tree(const fs::path& p) {
  std::vector<os::FolderEntry> entries;
  std::error_code ec;
  os::list_folder(p, entries, ec);
  for (const os::FolderEntry& e : entries) {
    // symlink_status does not follow links, so a link to a folder is removed as a link and its
    // target keeps its content.
    if (fs::is_directory(fs::symlink_status(e.path, ec))) {
      remove_tree(e.path);
    } else {
      fs::remove(e.path, ec);
    }
  }
  fs::remove(p, ec);
}

}  // namespace

TempDir::~TempDir() { remove_tree(path_); }

fs::path TempDir::write(const fs::path& relative, std::string_view bytes) const {
  const fs::path p = path_ / relative;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

bool try_dir_symlink(const fs::path& target, const fs::path& link) {
  std::error_code ec;
  fs::create_directory_symlink(target, link, ec);
  return !ec;
}

}  // namespace zolva::test
