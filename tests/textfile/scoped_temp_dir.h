// A fresh folder for the files of one test, removed with everything in it
// when the test ends.
#pragma once

#include <string>
#include <string_view>

class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  // The full path of `name` inside the folder.
  std::string Path(std::string_view name) const;
  // Creates or replaces the file with exactly these bytes.
  void WriteFile(std::string_view name, std::string_view bytes) const;
  // The bytes of the file.
  std::string ReadFile(std::string_view name) const;
  bool Exists(std::string_view name) const;

 private:
  std::string root_;
};
