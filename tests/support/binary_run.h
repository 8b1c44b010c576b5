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
// and `environment` added, as a script runs the program.
BinaryOutcome RunPiped(const std::filesystem::path& folder,
                       const std::vector<std::string>& arguments, std::string_view keys,
                       const std::vector<std::pair<std::string, std::string>>& environment = {});

// How the run ended, for failure messages.
std::string Describe(const BinaryOutcome& outcome);
