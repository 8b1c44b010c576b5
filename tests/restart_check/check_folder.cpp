#include "check_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "restart_check/run_check.h"
#include "textfile/file_system.h"

CheckFolder::CheckFolder() : previous_(std::filesystem::current_path()) {
  std::random_device random;
  root_ = std::filesystem::temp_directory_path() /
          ("ncsplit-check-" + std::to_string(random()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(root_);
  std::filesystem::current_path(root_);
}

CheckFolder::~CheckFolder() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(root_, ignored);
}

void CheckFolder::WriteFile(std::string_view name, std::string_view bytes) const {
  std::ofstream(root_ / name, std::ios::binary).write(bytes.data(), bytes.size());
}

std::vector<std::pair<std::string, std::string>> CheckFolder::Files() const {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::directory_iterator(root_)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files.emplace_back(entry.path().filename().string(),
                       std::string(std::istreambuf_iterator<char>(in), {}));
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ProgramOf(const std::vector<std::string>& lines) {
  std::string program;
  for (const std::string& line : lines) program += line + "\r\n";
  return program;
}

CheckReport CheckOf(const std::string& name, const std::string& limit,
                    const WalkSettings& settings) {
  return MakeCheckReport(name, limit, settings, RealFileSystem());
}

std::string CodesOf(const std::vector<Finding>& findings) {
  std::string codes;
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
  if (firstBlock != 0) {
    part.firstBlock = firstBlock;
    part.lastBlock = lastBlock;
  }
  return part;
}
