#include "support/scratch_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

// create_directory makes the folder only when its name is new, so a name
// taken meanwhile is simply followed by another.
ScratchFolder::ScratchFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("ncsplit-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) {
      root_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no fresh temporary folder");
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::string ScratchFolder::Path(std::string_view name) const { return (root_ / name).string(); }

void ScratchFolder::WriteFile(std::string_view name, std::string_view bytes) const {
  WriteFileBytes(root_ / name, bytes);
}

std::string ScratchFolder::ReadFile(std::string_view name) const {
  return ReadFileBytes(root_ / name);
}

bool ScratchFolder::Exists(std::string_view name) const { return FileExists(root_ / name); }

std::vector<std::string> ScratchFolder::FileNames() const { return FileNamesIn(root_); }

void ScratchFolder::Empty() const {
  for (const fs::directory_entry& entry : fs::directory_iterator(root_)) {
    fs::remove_all(entry.path());
  }
}

const ScratchFolder& ProcessScratchFolder() {
  static const ScratchFolder folder;
  return folder;
}

void WriteFileBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write test file " + file.string());
}

std::string ReadFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read test file " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const fs::path& file) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(file, ignored));
}

std::vector<std::string> FileNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
