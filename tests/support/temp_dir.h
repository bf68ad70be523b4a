#pragma once
#include <filesystem>
#include <string_view>

namespace zolva::test {

// A fresh folder under the system's temporary folder, removed with its content.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes bytes to a file below the folder (parents created) and returns its path.
  std::filesystem::path write(const std::filesystem::path& relative, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// Makes `link` a link to the folder `target`; false where links cannot be
// made (Windows without the right to create them).
bool try_dir_symlink(const std::filesystem::path& target, const std::filesystem::path& link);

}  // namespace zolva::test
