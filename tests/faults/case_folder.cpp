#include "case_folder.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

CaseFolder::CaseFolder() {
  std::string pattern = (fs::temp_directory_path() / "ncsplit-faults-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  base_ = pattern;
  work_ = base_ / "work";
  fs::create_directory(work_);
}

CaseFolder::~CaseFolder() {
  std::error_code ignored;
  fs::remove_all(base_, ignored);
}

void CaseFolder::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(work_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + std::string(name));
}

std::string CaseFolder::Read(std::string_view name) const {
  std::ifstream in(work_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> CaseFolder::Entries() const {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(work_)) {
    const std::string name = entry.path().filename().string();
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      entries[name] = SymlinkEntry(fs::read_symlink(entry.path()).string());
    } else if (fs::is_directory(status)) {
      entries[name] = kDirectoryEntry;
    } else if (fs::is_fifo(status)) {
      entries[name] = kFifoEntry;
    } else {
      entries[name] = Read(name);
    }
  }
  return entries;
}

std::vector<std::string> CaseFolder::Outside() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(base_)) {
    if (entry.path() != work_) names.push_back(entry.path().filename().string());
  }
  return names;
}

std::string SymlinkEntry(const std::string& target) { return "symlink to " + target; }

std::string BytesMismatch(const std::string& actual, const std::string& expected) {
  if (actual == expected) return "";
  std::size_t first = 0;
  while (first < actual.size() && first < expected.size() && actual[first] == expected[first]) ++first;
  auto excerpt = [&](const std::string& bytes) {
    std::string shown;
    for (std::size_t i = first < 20 ? 0 : first - 20; i < bytes.size() && i < first + 40; ++i) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c >= 32 && c < 127) {
        shown += static_cast<char>(c);
      } else {
        static const char kHex[] = "0123456789abcdef";
        shown += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
      }
    }
    return shown;
  };
  return std::to_string(actual.size()) + " bytes where " + std::to_string(expected.size()) +
         " were expected, first difference at byte " + std::to_string(first) + ":\n    got      ..." +
         excerpt(actual) + "\n    expected ..." + excerpt(expected);
}
