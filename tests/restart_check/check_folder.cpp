/*
 * Helpers for the restart check's tests: they read back a scratch folder's files, run the check on
 * the real file system, and build expected parts and finding codes in a form that is easy to
 * compare.
 */
#include "check_folder.h"

#include "restart_check/run_check.h"
#include "textfile/file_system.h"

std::vector<std::pair<std::string, std::string>> CheckFolder::Files() const {
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : folder_.FileNames()) {
    files.emplace_back(name, folder_.ReadFile(name));
  }
  return files;
}

CheckReport CheckOf(const std::string& name, const std::string& limit,
                    const WalkSettings& settings) {
  return MakeCheckReport(name, limit, settings, RealFileSystem());
}

std::string CodesOf(const std::vector<Finding>& findings) {
  std::string codes;
  // The blank goes before each code once the text is no longer empty, so none trails.
  for (const Finding& finding : findings) codes += (codes.empty() ? "" : " ") + finding.code;
  return codes;
}

PlannedPart PartOf(std::string name, std::uint64_t bytes, std::uint64_t lines,
                   std::uint64_t firstLine, std::uint64_t lastLine, std::int64_t firstBlock,
                   std::int64_t lastBlock) {
  PlannedPart part;
  part.written = {std::move(name), bytes, lines, ""};
  part.firstLine = firstLine;
  part.lastLine = lastLine;
  // With firstBlock 0 the block fields keep their defaults and lastBlock is ignored.
  if (firstBlock != 0) {
    part.firstBlock = firstBlock;
    part.lastBlock = lastBlock;
  }
  return part;
}
