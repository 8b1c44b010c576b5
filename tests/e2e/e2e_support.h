// Helpers for running the real binary: a scratch folder, a run with piped
// standard streams, and the screen lines a run prints.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The path of the ncsplit binary under test (NCSPLIT_BINARY).
std::string BinaryPath();

// A fresh folder, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return root_; }
  void WriteFile(std::string_view name, std::string_view bytes) const;
  std::string ReadFile(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // The names of the files in the folder, sorted.
  std::vector<std::string> FileNames() const;

 private:
  std::filesystem::path root_;
};

struct PipedRun {
  int exitStatus;      // -1 when the process did not exit normally
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs the binary in `folder` with `arguments`, `keys` as its whole standard
// input and both outputs captured; `environment` entries (NAME=value) are
// added to the test's own environment. With `outputFile`, standard output
// goes to that file (/dev/full, say) instead, and `output` stays empty.
PipedRun RunPiped(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                  std::string_view keys,
                  const std::vector<std::pair<std::string, std::string>>& environment = {},
                  const char* outputFile = nullptr);

struct TerminalRun {
  int exitStatus;     // -1 when the process did not exit normally
  std::string bytes;  // everything written to the terminal
};

// Runs the binary in `folder` with `arguments` on a terminal of its own (a
// pseudo-terminal of columns x rows, its controlling terminal) that no one
// types on, with `environment` added, and gives every byte it wrote there.
// A run that writes nothing for 30 s is killed (exitStatus -1).
TerminalRun RunOnTerminal(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                          const std::vector<std::pair<std::string, std::string>>& environment,
                          int columns = 80, int rows = 25);

// A locale compiled into `folder` (for LOCPATH), named `name`, from the
// system's locale sources `source` in the character set `charmap`; false
// when the system cannot compile locales.
bool CompileLocale(const std::filesystem::path& folder, const std::string& name,
                   const std::string& source, const std::string& charmap);

// The lines of a text, each without its line end; a final line end ends the
// last line rather than starting an empty one.
std::vector<std::string> Lines(std::string_view text);

// `count` blanks.
std::string Blanks(std::size_t count);

// The lines of `text` that end in CR LF, counted; -1 when a line ends
// otherwise (an LF alone, or no line end at the end).
int CountCrLfLines(std::string_view text);
