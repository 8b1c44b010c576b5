// A folder of the fuzzing process's own under the system's temporary folder,
// removed when the process ends. The file layer upper-cases every name it is
// given, so the targets work in it through short upper-case names relative
// to it, while it is the current folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ScratchFolder {
 public:
  // Makes the current folder the scratch folder, emptied, until destroyed;
  // the folder current before is current again afterwards, so libFuzzer's
  // own relative paths keep their meaning.
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Writes a file of the given bytes (aborts on failure: the fuzzing
  // machine itself is broken then).
  static void WriteFile(const std::string& name, std::string_view bytes);
  // The bytes of a file, or nothing when it cannot be opened.
  static bool ReadFile(const std::string& name, std::string& bytes);
  // The names in the folder, sorted.
  static std::vector<std::string> Names();

 private:
  int previousFolder_;
};

// The number of file descriptors the process holds open.
int OpenDescriptorCount();
