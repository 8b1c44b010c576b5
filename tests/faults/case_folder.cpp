/*
 * Sets up a work folder inside a scratch base folder, and turns what is on disk afterwards into
 * strings and names that compare directly with expected values.
 */
#include "case_folder.h"

namespace fs = std::filesystem;

// Relies on base_ being declared before work_, so its path is ready here.
CaseFolder::CaseFolder() : work_(base_.path() / "work") { fs::create_directory(work_); }

void CaseFolder::Write(std::string_view name, std::string_view bytes) const {
  WriteFileBytes(work_ / name, bytes);
}

std::string CaseFolder::Read(std::string_view name) const { return ReadFileBytes(work_ / name); }

std::map<std::string, std::string> CaseFolder::Entries() const {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(work_)) {
    const std::string name = entry.path().filename().string();
    // Does not follow links, so a dangling link or one to a folder is still listed as a link.
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      entries[name] = SymlinkEntry(fs::read_symlink(entry.path()).string());
    } else if (fs::is_directory(status)) {
      entries[name] = kDirectoryEntry;
    } else if (fs::is_fifo(status)) {
      // Caught before the reading branch, since opening a FIFO for reading normally waits for a
      // writer.
      entries[name] = kFifoEntry;
    } else {
      entries[name] = Read(name);
    }
  }
  return entries;
}

std::vector<std::string> CaseFolder::Outside() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(base_.path())) {
    if (entry.path() != work_) names.push_back(entry.path().filename().string());
  }
  return names;
}

std::string SymlinkEntry(const std::string& target) { return "symlink to " + target; }
