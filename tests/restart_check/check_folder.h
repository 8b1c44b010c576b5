// A fresh folder that is the current folder while a test runs (the parts of
// a split are named in the current folder), and the check run inside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "restart_check/check_report.h"
#include "restart_check/restart_walk.h"
#include "support/scratch_folder.h"
#include "support/text_lines.h"

class CheckFolder {
 public:
  CheckFolder() : current_(folder_.path()) {}

  void WriteFile(std::string_view name, std::string_view bytes) const {
    folder_.WriteFile(name, bytes);
  }
  // The names of the files in the folder with their bytes, sorted by name.
  std::vector<std::pair<std::string, std::string>> Files() const;

 private:
  ScratchFolder folder_;
  CurrentFolder current_;
};

// The check of `name` at `limit` in the current folder, with the real files.
CheckReport CheckOf(const std::string& name, const std::string& limit,
                    const WalkSettings& settings = {});

// A planned part with its written size and the lines and N numbers it holds
// (no N numbers when firstBlock is 0).
PlannedPart PartOf(std::string name, std::uint64_t bytes, std::uint64_t lines,
                   std::uint64_t firstLine, std::uint64_t lastLine, std::int64_t firstBlock = 0,
                   std::int64_t lastBlock = 0);

// The codes of the findings, in order, joined by blanks.
std::string CodesOf(const std::vector<Finding>& findings);
