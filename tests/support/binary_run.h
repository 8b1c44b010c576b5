// Runs the real binary: in a folder of its own, in a session of its own (so
// it has no terminal it could leave in raw mode), keys on a pipe that the
// caller may feed in steps, both outputs captured, and a time limit after
// which the run is killed and reported as hung.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a caller does while the run goes on: typing more keys, sending a
// signal, changing files. Called again and again until it answers true.
class RunControl;
using DuringRun = std::function<bool(RunControl&)>;

struct RunSetup {
  std::filesystem::path folder;        // the current folder of the run
  std::vector<std::string> arguments;  // FILE and LIMIT, when given
  std::string keys;                    // typed at the start
  bool moreKeysFollow = false;         // keep the keys open for DuringRun to type more
  DuringRun during;                    // optional
  long long fileSizeLimit = -1;        // RLIMIT_FSIZE of the run in bytes, -1 for none
  std::chrono::seconds timeLimit{60};
  // Added to the test's own environment: NAME and value.
  std::vector<std::pair<std::string, std::string>> environment;
  // When set, standard output goes to this file (/dev/full, say) instead of
  // being captured, and the outcome's output stays empty.
  std::string outputFile;
};

struct BinaryOutcome {
  bool hung = false;    // killed at the time limit
  int exitStatus = -1;  // the status it exited with, -1 when it did not exit
  int killedBy = 0;     // the signal that ended it, 0 when it exited
  std::string output;   // standard output: for a run, the final screen of 25 lines
  std::string errors;   // standard error
};

class RunControl {
 public:
  pid_t pid() const { return pid_; }
  // Types more keys (with moreKeysFollow); CloseKeys ends them, so every
  // further key is Enter.
  void Type(std::string_view keys);
  void CloseKeys();
  // Time since the run started.
  std::chrono::steady_clock::duration elapsed() const;

 private:
  friend BinaryOutcome RunBinary(const RunSetup& setup);
  pid_t pid_ = -1;
  int keys_ = -1;
  std::string pending_;
  std::chrono::steady_clock::time_point start_;
};

// The binary under test (NCSPLIT_BINARY).
std::string BinaryPath();

BinaryOutcome RunBinary(const RunSetup& setup);

// RunBinary in `folder` with `arguments`, `keys` as its whole standard input
// and `environment` added, as a script runs the program; with `outputFile`,
// standard output goes to that file.
BinaryOutcome RunPiped(const std::filesystem::path& folder,
                       const std::vector<std::string>& arguments, std::string_view keys,
                       const std::vector<std::pair<std::string, std::string>>& environment = {},
                       const std::string& outputFile = "");

struct TerminalRun {
  int exitStatus;     // -1 when the process did not exit normally
  std::string bytes;  // everything written to the terminal
};

// Runs the binary in `folder` with `arguments` on a terminal of its own (a
// pseudo-terminal of columns x rows, its controlling terminal) that no one
// types on, with `environment` added, and gives every byte it wrote there.
// A run that writes nothing for 30 s is killed (exitStatus -1).
TerminalRun RunOnTerminal(const std::filesystem::path& folder,
                          const std::vector<std::string>& arguments,
                          const std::vector<std::pair<std::string, std::string>>& environment,
                          int columns = 80, int rows = 25);

// A locale compiled into `folder` (for LOCPATH), named `name`, from the
// system's locale sources `source` in the character set `charmap`; false
// when the system cannot compile locales.
bool CompileLocale(const std::filesystem::path& folder, const std::string& name,
                   const std::string& source, const std::string& charmap);

// How the run ended, for failure messages.
std::string Describe(const BinaryOutcome& outcome);
