// The folders of one row of the fault table: a fresh base folder holding
// only the work folder the run starts in, so that anything the run writes
// outside its current folder shows up next to it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_folder.h"

class CaseFolder {
 public:
  CaseFolder();  // both folders go with everything in them when it goes
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;

  const std::filesystem::path& work() const { return work_; }
  std::filesystem::path operator/(std::string_view name) const { return work_ / name; }

  void Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;

  // What the work folder holds: for each name its bytes when it is a plain
  // file, otherwise "directory", "fifo" or "symlink to <target>".
  std::map<std::string, std::string> Entries() const;
  // The names in the base folder other than the work folder.
  std::vector<std::string> Outside() const;

 private:
  ScratchFolder base_;
  std::filesystem::path work_;
};

// Descriptions of the entries that are no plain file, as Entries gives them.
inline const std::string kDirectoryEntry = "directory";
inline const std::string kFifoEntry = "fifo";
std::string SymlinkEntry(const std::string& target);
