#include "scoped_temp_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

// A fresh folder under the system's folder for temporary files (TMPDIR on
// POSIX, TEMP on Windows). create_directory makes it only when the name is
// new, so a name taken meanwhile is simply followed by another.
ScopedTempDir::ScopedTempDir() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = base / ("textfile_test_" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      root_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("no fresh temporary folder");
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string ScopedTempDir::Path(std::string_view name) const {
  return root_ + "/" + std::string(name);
}

void ScopedTempDir::WriteFile(std::string_view name, std::string_view bytes) const {
  std::ofstream file(Path(name), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write test file " + std::string(name));
}

std::string ScopedTempDir::ReadFile(std::string_view name) const {
  std::ifstream file(Path(name), std::ios::binary);
  if (!file) throw std::runtime_error("cannot read test file " + std::string(name));
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool ScopedTempDir::Exists(std::string_view name) const {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(Path(name), ignored));
}
