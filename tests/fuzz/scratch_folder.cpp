/*
 * Gives a fuzz run an empty current folder and puts the old one back afterwards. One temporary
 * folder serves the whole process; a ScratchFolder enters it, empties it on construction and
 * destruction, and returns through a descriptor opened beforehand. The current folder belongs to
 * the process, so objects must not overlap: a second one would delete the first one's files.
 * System failures here end in Broken, which aborts.
 */
#include "scratch_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

[[noreturn]] void Broken(const char* what) {
  std::perror(what);
  std::abort();
}

// Declared early because FolderPath registers it as exit handler and it calls FolderPath in turn.
void RemoveFolder();

// Made on first use and removed at a normal exit. After a failed invariant's
// abort it stays behind, and its name says whose it is.
// Never destroyed, so that the exit handler still finds it.
const std::string& FolderPath() {
  static const std::string* const path = [] {
    auto* pattern = new std::string((std::filesystem::temp_directory_path() / "ncsplit-fuzz-XXXXXX").string());
    // mkdtemp replaces the X's in the string itself, so pattern then holds the real path.
    if (mkdtemp(pattern->data()) == nullptr) Broken("mkdtemp");
    std::atexit(RemoveFolder);
    return pattern;
  }();
  return *path;
}

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(FolderPath(), ignored);
}

void EmptyFolder() {
  for (const auto& entry : std::filesystem::directory_iterator(FolderPath())) {
    std::filesystem::remove_all(entry.path());
  }
}

}  // namespace

// The old folder is opened before chdir, since "." means the scratch folder afterwards.
ScratchFolder::ScratchFolder() : previousFolder_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (previousFolder_ < 0) Broken("open .");
  if (chdir(FolderPath().c_str()) != 0) Broken("chdir scratch");
  EmptyFolder();
}

ScratchFolder::~ScratchFolder() {
  EmptyFolder();
  if (fchdir(previousFolder_) != 0) Broken("fchdir back");
  close(previousFolder_);
}

void ScratchFolder::WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Broken("write scratch file");
}

// A file that cannot be opened leaves bytes untouched; an empty one gives true and empty bytes.
bool ScratchFolder::ReadFile(const std::string& name, std::string& bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::vector<std::string> ScratchFolder::Names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so sorting makes lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

int OpenDescriptorCount() {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) Broken("opendir /proc/self/fd");
  int count = 0;
  while (const dirent* entry = readdir(folder)) {
    // Skips "." and "..". With descriptors 0, 1 and 2 open the listing shows four, and the result
    // is 3.
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(folder);
  return count - 1;  // the descriptor of the listing itself
}
