/*
 * Gives tests temporary folders, a way to change the current folder for a while, and helpers for
 * whole files. The ScratchFolder methods put their root in front of a name and pass the work to
 * the free functions, which take any path. Both classes undo in the destructor what the
 * constructor did, and neither destructor reports failure by an exception.
 */
#include "support/scratch_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "ncsplit-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the string must be writable and root_ can be
  // taken from it only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The overload with an error code does not throw on a failed removal, which in a destructor
  // would end the process.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

// `name` must be relative: joining an absolute path would drop root_.
std::string ScratchFolder::Path(std::string_view name) const { return (root_ / name).string(); }

void ScratchFolder::WriteFile(std::string_view name, std::string_view bytes) const {
  WriteFileBytes(root_ / name, bytes);
}

std::string ScratchFolder::ReadFile(std::string_view name) const {
  return ReadFileBytes(root_ / name);
}

bool ScratchFolder::Exists(std::string_view name) const { return FileExists(root_ / name); }

std::vector<std::string> ScratchFolder::FileNames() const { return FileNamesIn(root_); }

// Removes the entries but keeps the folder itself. Unlike the destructor, it throws when a removal
// fails.
void ScratchFolder::Empty() const {
  for (const fs::directory_entry& entry : fs::directory_iterator(root_)) {
    fs::remove_all(entry.path());
  }
}

const ScratchFolder& ProcessScratchFolder() {
  // Built once, even when several threads ask first at the same time.
  static const ScratchFolder folder;
  return folder;
}

CurrentFolder::CurrentFolder(const fs::path& folder)
    : previous_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (previous_ < 0) throw std::system_error(errno, std::generic_category(), "open .");
  if (chdir(folder.c_str()) != 0) {
    // close may change errno, so it is saved first. The handle must be closed here because the
    // destructor does not run for an object whose constructor throws.
    const int failure = errno;
    close(previous_);
    throw std::system_error(failure, std::generic_category(), "chdir " + folder.string());
  }
}

CurrentFolder::~CurrentFolder() {
  // Nothing better to do in a destructor than to stay where we are.
  if (fchdir(previous_) != 0) std::perror("fchdir back");
  close(previous_);
}

void WriteFileBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so this check covers it too.
  if (!out) throw std::runtime_error("cannot write test file " + file.string());
}

std::string ReadFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read test file " + file.string());
  // Stream buffer iterators take the bytes as they are, blanks and line ends included.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const fs::path& file) {
  std::error_code ignored;
  // symlink_status looks at the link and not at its target, which is why a dangling link counts as
  // existing.
  return fs::exists(fs::symlink_status(file, ignored));
}

std::vector<std::string> FileNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator's order is unspecified; sorting makes lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}
