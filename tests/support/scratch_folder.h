// Scratch folders for the files of a test, and the file helpers every test
// binary uses. A failure of the machine itself (no temporary folder, a file
// that cannot be written) throws std::runtime_error, which fails the test.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A fresh folder under the system's temporary folder (TMPDIR), removed with
// everything in it when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return root_; }
  // The full path of `name` inside the folder.
  std::string Path(std::string_view name) const;

  // Creates or replaces the file with exactly these bytes.
  void WriteFile(std::string_view name, std::string_view bytes) const;
  // The bytes of the file; throws when it cannot be read.
  std::string ReadFile(std::string_view name) const;
  // Whether the folder holds an entry of that name (a dangling link too).
  bool Exists(std::string_view name) const;
  // The names in the folder, sorted.
  std::vector<std::string> FileNames() const;
  // Removes everything in the folder.
  void Empty() const;

 private:
  std::filesystem::path root_;
};

// One scratch folder for the whole process, made on first use and removed at
// its normal exit; after an abort it stays behind for a look. The fuzz
// targets work in it, emptied, for every input.
const ScratchFolder& ProcessScratchFolder();

// Makes `folder` the current folder until destroyed; the folder current
// before is current again afterwards, found by an open handle, so that even
// a removed or renamed path does not lose the way back.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder);
  ~CurrentFolder();
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  int previous_;
};

// The same for any path, relative ones to the current folder.
void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFileBytes(const std::filesystem::path& file);
bool FileExists(const std::filesystem::path& file);
std::vector<std::string> FileNamesIn(const std::filesystem::path& folder);
