/*
 * Runs the binary under test in a child process and gathers what it writes and how it ends.
 * RunBinary feeds keys through one pipe and collects the two outputs through two more, in a single
 * loop over non-blocking pipe ends; StartInChild does the child's half, and RunPiped fills in a
 * RunSetup for the plain case. RunOnTerminal takes a separate path, with a pseudo-terminal in
 * place of the pipes. The binary's path is looked up before the fork, so a missing setting throws
 * in the test itself, while a child that cannot get ready reports it by exit status 125, 126 or
 * 127.
 */
#include "support/binary_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

// Longest single wait for output. Pending keys, the callback, the exit and the time limit are
// looked at again after it, even while the run is silent.
constexpr int kPollMilliseconds = 5;

// Adds the flag to those already set instead of replacing them.
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what is there; false once the pipe has ended.
bool Drain(int fd, std::string& into) {
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count > 0) {
      into.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    if (count == 0) return false;
    // EAGAIN means empty but still open, so the caller keeps the descriptor. Errors other than
    // these two count as the end, and RunBinary's loop then closes it.
    return errno == EAGAIN || errno == EINTR;
  }
}

[[noreturn]] void StartInChild(const RunSetup& setup, const std::string& binary, int keys,
                               int output, int errors) {
  // The copies dup2 makes are not close-on-exec, so streams 0 to 2 survive the exec while the
  // original pipe ends close there.
  dup2(keys, STDIN_FILENO);
  if (setup.outputFile.empty()) {
    dup2(output, STDOUT_FILENO);
  } else {
    // There is no O_CREAT, so the file must exist already; otherwise the child ends with 125.
    const int file = open(setup.outputFile.c_str(), O_WRONLY | O_CLOEXEC);
    if (file < 0 || dup2(file, STDOUT_FILENO) < 0) _exit(125);
  }
  dup2(errors, STDERR_FILENO);
  // No controlling terminal: nothing the run does can reach the terminal
  // the tests were started from.
  setsid();
  if (setup.fileSizeLimit >= 0) {
    // A write past the limit fails with EFBIG, as on a full disk, instead of
    // ending the process.
    signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are equal, so an unprivileged run cannot raise its own limit. Zero is a
    // real limit too: then no byte can be written to a file.
    const rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit),
                       static_cast<rlim_t>(setup.fileSizeLimit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
  }
  // The folder changes before the exec, so a relative binary path would be looked up from
  // setup.folder, not from the folder of the tests.
  if (chdir(setup.folder.c_str()) != 0) _exit(126);
  for (const auto& [name, value] : setup.environment) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const std::string& argument : setup.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  // execv finds the end of the arguments by this null pointer. The other pointers lead into
  // `binary` and `setup`, which stay alive until the exec.
  argv.push_back(nullptr);
  execv(binary.c_str(), argv.data());
  // Reached only when execv failed. _exit leaves out the exit handlers and the stream buffers the
  // child inherited from the test process.
  _exit(127);
}

}  // namespace

std::string BinaryPath() {
  const char* path = std::getenv("NCSPLIT_BINARY");
  // A variable set to nothing is treated like one not set.
  if (path == nullptr || *path == '\0') throw std::runtime_error("NCSPLIT_BINARY is not set");
  return path;
}

// Only queues the keys; the loop in RunBinary writes them on a later pass.
void RunControl::Type(std::string_view keys) { pending_.append(keys); }

// Puts a NUL in the queue as the mark for closing. Keys therefore cannot contain a NUL of their
// own, and what is typed after the mark is not sent.
void RunControl::CloseKeys() {
  // Whatever is still pending goes first; the keys close once it is out.
  pending_.push_back('\0');
}

std::chrono::steady_clock::duration RunControl::elapsed() const {
  return std::chrono::steady_clock::now() - start_;
}

BinaryOutcome RunBinary(const RunSetup& setup) {
  const std::string binary = BinaryPath();
  signal(SIGPIPE, SIG_IGN);  // a run that ends before taking its keys
  int keys[2], output[2], errors[2];
  if (pipe2(keys, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0 ||
      pipe2(errors, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  RunControl control;
  // Taken before the fork, so elapsed() and the time limit include the start of the process.
  control.start_ = std::chrono::steady_clock::now();
  control.pid_ = fork();
  if (control.pid_ < 0) throw std::runtime_error("fork failed");
  if (control.pid_ == 0) StartInChild(setup, binary, keys[0], output[1], errors[1]);
  // The child's ends must be closed here: with a write end still open in the parent, reading would
  // not report the end of the output, and with keys[0] open, writing would not give EPIPE.
  close(keys[0]);
  close(output[1]);
  close(errors[1]);
  control.keys_ = keys[1];
  // Only the parent's ends become non-blocking. The child's ends are separate open files, so the
  // binary sees ordinary blocking pipes.
  SetNonBlocking(control.keys_);
  SetNonBlocking(output[0]);
  SetNonBlocking(errors[0]);
  control.pending_ = setup.keys;
  if (!setup.moreKeysFollow) control.CloseKeys();

  BinaryOutcome outcome;
  // Without a callback this starts out true, and `during` is not called.
  bool duringDone = !setup.during;
  int outputFd = output[0];
  int errorsFd = errors[0];
  int status = 0;
  bool exited = false;
  const auto deadline = control.start_ + setup.timeLimit;
  while (!exited) {
    if (control.keys_ >= 0 && !control.pending_.empty()) {
      if (control.pending_.front() == '\0') {
        close(control.keys_);
        control.keys_ = -1;
      } else {
        // Sends up to the mark only. With "ab" and a NUL pending, find gives 2, two bytes go out,
        // and the next pass sees the NUL in front and closes the pipe. Without a mark, find gives
        // npos and the whole size is taken.
        const std::size_t end = std::min(control.pending_.find('\0'), control.pending_.size());
        const ssize_t written = write(control.keys_, control.pending_.data(), end);
        // A full pipe may take a part or nothing; the rest stays queued for the next pass.
        if (written > 0) control.pending_.erase(0, static_cast<std::size_t>(written));
        // The run has closed its standard input. That is no error here: the output and the exit
        // status still count.
        if (written < 0 && errno == EPIPE) {
          close(control.keys_);
          control.keys_ = -1;
        }
      }
    }
    // Called once a pass until it answers true, and no more once the run has ended. A slow
    // callback delays the draining and the time limit check as well.
    if (!duringDone) duringDone = setup.during(control);
    // poll skips negative descriptors, so after both outputs have ended this is just a 5 ms pause.
    pollfd fds[2] = {{outputFd, POLLIN, 0}, {errorsFd, POLLIN, 0}};
    poll(fds, 2, kPollMilliseconds);
    if (outputFd >= 0 && !Drain(outputFd, outcome.output)) {
      close(outputFd);
      outputFd = -1;
    }
    if (errorsFd >= 0 && !Drain(errorsFd, outcome.errors)) {
      close(errorsFd);
      errorsFd = -1;
    }
    // WNOHANG returns 0 while the child runs. The exit is asked for before the deadline, so a run
    // that has just finished is not reported as hung.
    exited = waitpid(control.pid_, &status, WNOHANG) == control.pid_;
    if (!exited && std::chrono::steady_clock::now() > deadline) {
      kill(control.pid_, SIGKILL);
      // Waits for the killed child, which leaves no zombie and fills `status`: a hung run normally
      // has killedBy 9 as well.
      waitpid(control.pid_, &status, 0);
      outcome.hung = true;
      exited = true;
    }
  }
  // What the run wrote just before its end.
  if (outputFd >= 0) {
    // Output may arrive between the last Drain and waitpid. As the pipe is non-blocking, this
    // returns even if a process started by the run still holds the other end.
    Drain(outputFd, outcome.output);
    close(outputFd);
  }
  if (errorsFd >= 0) {
    Drain(errorsFd, outcome.errors);
    close(errorsFd);
  }
  if (control.keys_ >= 0) close(control.keys_);
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.killedBy = WTERMSIG(status);
  return outcome;
}

BinaryOutcome RunPiped(const std::filesystem::path& folder,
                       const std::vector<std::string>& arguments, std::string_view keys,
                       const std::vector<std::pair<std::string, std::string>>& environment,
                       const std::string& outputFile) {
  // moreKeysFollow stays false, so standard input ends after `keys`; the default time limit
  // applies.
  RunSetup setup;
  setup.folder = folder;
  setup.arguments = arguments;
  setup.keys = std::string(keys);
  setup.environment = environment;
  setup.outputFile = outputFile;
  return RunBinary(setup);
}

TerminalRun RunOnTerminal(const std::filesystem::path& folder,
                          const std::vector<std::string>& arguments,
                          const std::vector<std::pair<std::string, std::string>>& environment,
                          int columns, int rows) {
  const std::string binary = BinaryPath();
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test process.
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  // Copied at once, because ptsname returns a buffer that a later call may overwrite.
  const std::string terminalName = ptsname(master);
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // A session of its own, whose controlling terminal the pseudo-terminal is.
    setsid();
    const int terminal = open(terminalName.c_str(), O_RDWR);
    if (terminal < 0) _exit(126);
    ioctl(terminal, TIOCSCTTY, 0);
    // The size is set before the exec, so the binary finds it right from its start.
    ioctl(terminal, TIOCSWINSZ, &size);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(terminal, stream);
    // The three copies are enough; an extra descriptor would be passed on to the binary.
    if (terminal > STDERR_FILENO) close(terminal);
    if (chdir(folder.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  // Read until the terminal's last user is gone (EIO); a run that says
  // nothing for 30 s is taken for hung and killed.
  constexpr int kQuietLimitMilliseconds = 30000;
  TerminalRun run{-1, {}};
  char buffer[4096];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    // The limit starts anew with each piece of output, so it bounds silence and not the whole run.
    const int polled = poll(&ready, 1, kQuietLimitMilliseconds);
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) {
      // The child then ends by a signal, WIFEXITED is false below, and exitStatus stays -1.
      kill(child, SIGKILL);
      break;
    }
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count > 0) {
      run.bytes.append(buffer, static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  return run;
}

bool CompileLocale(const std::filesystem::path& folder, const std::string& name,
                   const std::string& source, const std::string& charmap) {
  const std::string command = "localedef -i " + source + " -f " + charmap + " '" +
                              (folder / name).string() + "' >/dev/null 2>&1";
  // A missing localedef makes the shell return a nonzero status, so that case gives false too.
  return std::system(command.c_str()) == 0;
}

// A hung run reads "HUNG: killed at the time limit; killed by signal 9; exit status -1", followed
// by what it had written until then.
std::string Describe(const BinaryOutcome& outcome) {
  std::string text;
  if (outcome.hung) text += "HUNG: killed at the time limit; ";
  if (outcome.killedBy != 0) text += "killed by signal " + std::to_string(outcome.killedBy) + "; ";
  text +=
      "exit status " + std::to_string(outcome.exitStatus) + "\nstandard output:\n" + outcome.output;
  if (!outcome.errors.empty()) text += "standard error:\n" + outcome.errors;
  return text;
}
