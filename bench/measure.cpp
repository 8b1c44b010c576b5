// Times a sequence of commands for the benchmark.
//
//   measure REPORT COMMAND [ARGUMENT...] [";" COMMAND [ARGUMENT...]]...
//
// Runs the commands one after another, each waiting for the one before, with
// the standard streams this program was given, and writes one line to the
// file REPORT: the wall time of the whole sequence in seconds, and the
// largest peak resident set of any one command in KiB (ru_maxrss of the
// child as wait4 reports it, which on Linux counts KiB). A command that
// cannot start, exits with a status other than 0 (or than the status given
// in the environment variable MEASURE_ALSO_SUCCESS, for a command whose
// exit status reports a result) or is killed stops the sequence; measure
// then exits with 1 and writes no report.
//
// A separate program rather than the shell's `time`, because the benchmark
// needs the memory of the measured process alone and a clock finer than the
// hundredths that /usr/bin/time gives.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

double Seconds(const timespec& from, const timespec& to) {
  return static_cast<double>(to.tv_sec - from.tv_sec) +
         static_cast<double>(to.tv_nsec - from.tv_nsec) * 1e-9;
}

// Runs one command to its end; gives its peak resident set in KiB, or -1
// when it did not start or did not end with status 0.
long RunCommand(std::vector<char*>& command) {
  command.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("measure: fork");
    return -1;
  }
  if (child == 0) {
    execvp(command[0], command.data());
    std::fprintf(stderr, "measure: %s: %s\n", command[0], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("measure: wait4");
      return -1;
    }
  }
  if (WIFSIGNALED(status)) {
    std::fprintf(stderr, "measure: %s killed by signal %d\n", command[0], WTERMSIG(status));
    return -1;
  }
  const char* alsoSuccess = std::getenv("MEASURE_ALSO_SUCCESS");
  const bool accepted =
      WEXITSTATUS(status) == 0 || (alsoSuccess != nullptr && *alsoSuccess != '\0' &&
                                   WEXITSTATUS(status) == std::atoi(alsoSuccess));
  if (!accepted) {
    std::fprintf(stderr, "measure: %s exited with %d\n", command[0], WEXITSTATUS(status));
    return -1;
  }
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s REPORT COMMAND [ARGUMENT...] [';' COMMAND...]...\n", argv[0]);
    return 2;
  }

  std::vector<std::vector<char*>> commands(1);
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], ";") == 0) {
      commands.emplace_back();
    } else {
      commands.back().push_back(argv[i]);
    }
  }
  for (const auto& command : commands) {
    if (command.empty()) {
      std::fprintf(stderr, "measure: empty command in the sequence\n");
      return 2;
    }
  }

  long peakKib = 0;
  timespec start{};
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (auto& command : commands) {
    const long kib = RunCommand(command);
    if (kib < 0) return 1;
    if (kib > peakKib) peakKib = kib;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);

  std::FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(report, "%.6f %ld\n", Seconds(start, end), peakKib);
  if (std::fclose(report) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
