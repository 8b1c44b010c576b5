/*
 * Runs the program under test as a child process inside a temporary folder and collects its bytes
 * and exit status. The program is reached either through three pipes or through a pseudo-terminal;
 * both runners fork, enter the folder, lay the given variables over the inherited environment and
 * exec, while the parent reads to the end and then reaps the child. Small helpers prepare input
 * files and locales beforehand and cut the captured text into lines afterwards. The folder must
 * outlive the run, since its destructor deletes the tree.
 */
#include "e2e_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// Both runners call execv after chdir, so a relative path here would be resolved against the
// scratch folder, not the test's own directory.
std::string BinaryPath() {
  const char* path = std::getenv("NCSPLIT_BINARY");
  if (path == nullptr || *path == '\0') throw std::runtime_error("NCSPLIT_BINARY is not set");
  return path;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "ncsplit-e2e-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs the writable string, which afterwards holds
  // the real folder name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  fs::remove_all(root_, ignored);
}

void ScratchFolder::WriteFile(std::string_view name, std::string_view bytes) const {
  std::ofstream out(root_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, just like an empty file; Exists tells the
// two apart.
std::string ScratchFolder::ReadFile(std::string_view name) const {
  std::ifstream in(root_ / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool ScratchFolder::Exists(std::string_view name) const { return fs::exists(root_ / name); }

std::vector<std::string> ScratchFolder::FileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order, so sorting makes the result comparable. Subfolders
  // are listed by name but not entered.
  std::sort(names.begin(), names.end());
  return names;
}

PipedRun RunPiped(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                  std::string_view keys,
                  const std::vector<std::pair<std::string, std::string>>& environment,
                  const char* outputFile) {
  const std::string binary = BinaryPath();
  // A binary that ends before taking all its keys must not end the test.
  signal(SIGPIPE, SIG_IGN);
  int input[2], output[2], errors[2];
  if (pipe(input) != 0 || pipe(output) != 0 || pipe(errors) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    dup2(input[0], STDIN_FILENO);
    if (outputFile == nullptr) {
      dup2(output[1], STDOUT_FILENO);
    } else {
      // Opened before chdir, so a relative outputFile belongs to the test's directory. The output
      // pipe then has no writer left, and run.output stays empty.
      const int file = open(outputFile, O_WRONLY | O_CLOEXEC);
      if (file < 0 || dup2(file, STDOUT_FILENO) < 0) _exit(125);
    }
    dup2(errors[1], STDERR_FILENO);
    // The child must drop its copy of input[1] as well, or it would hold its own standard input
    // open and never see the end of the keys.
    for (int fd : {input[0], input[1], output[0], output[1], errors[0], errors[1]}) close(fd);
    if (chdir(folder.path().c_str()) != 0) _exit(126);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    // Reached only when execv fails. _exit leaves without flushing stdio buffers or running exit
    // handlers copied from the test process.
    _exit(127);
  }
  // While the parent held a writing end of output or errors, read would never return 0 and the
  // loop below would not end.
  close(input[0]);
  close(output[1]);
  close(errors[1]);

  // Keys, output and errors all at once, so that no pipe can fill up and
  // stop both sides.
  std::string_view keysLeft = keys;
  PipedRun run{-1, {}, {}};
  int keysFd = input[1];
  // With no keys the child meets end of input at its first read.
  if (keysLeft.empty()) {
    close(keysFd);
    keysFd = -1;
  }
  int outputFd = output[0];
  int errorsFd = errors[0];
  while (keysFd >= 0 || outputFd >= 0 || errorsFd >= 0) {
    // poll skips negative descriptors and sets their revents to 0, so a finished stream can keep
    // its place in the array.
    pollfd fds[3] = {{keysFd, POLLOUT, 0}, {outputFd, POLLIN, 0}, {errorsFd, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) continue;
    if (keysFd >= 0 && fds[0].revents != 0) {
      const ssize_t written = write(keysFd, keysLeft.data(), keysLeft.size());
      if (written > 0) keysLeft.remove_prefix(static_cast<std::size_t>(written));
      if (written < 0 || keysLeft.empty()) {
        close(keysFd);
        keysFd = -1;
      }
    }
    // A hangup also sets revents; read then delivers what is left, and later 0, which closes the
    // stream. Setting fd to -1 through the reference is what lets the loop end.
    const auto drain = [](int& fd, short revents, std::string& into) {
      if (fd < 0 || revents == 0) return;
      char buffer[4096];
      const ssize_t count = read(fd, buffer, sizeof buffer);
      if (count > 0) {
        into.append(buffer, static_cast<std::size_t>(count));
      } else {
        close(fd);
        fd = -1;
      }
    };
    drain(outputFd, fds[1].revents, run.output);
    drain(errorsFd, fds[2].revents, run.errors);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal has no exit code and keeps the -1.
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  return run;
}

TerminalRun RunOnTerminal(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                          const std::vector<std::pair<std::string, std::string>>& environment,
                          int columns, int rows) {
  const std::string binary = BinaryPath();
  // O_CLOEXEC keeps the master out of the executed program; O_NOCTTY keeps it from becoming the
  // test's controlling terminal.
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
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
    // Set before execv, so the program finds the wanted size at its first query.
    ioctl(terminal, TIOCSWINSZ, &size);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(terminal, stream);
    // If the terminal was itself opened as 0, 1 or 2, closing it would take away a standard
    // stream.
    if (terminal > STDERR_FILENO) close(terminal);
    if (chdir(folder.path().c_str()) != 0) _exit(126);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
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
    // The limit starts anew with each wait, so it bounds silence, not the whole run.
    const int polled = poll(&ready, 1, kQuietLimitMilliseconds);
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) {
      // The waitpid below still reaps the killed child, and exitStatus stays -1.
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
  // The slash in the output path makes localedef write a folder there, which LOCPATH can point to.
  // Only that path is quoted, so source and charmap must be plain words.
  const std::string command = "localedef -i " + source + " -f " + charmap + " '" +
                              (folder / name).string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// A final newline opens no extra line: "a\nb\n" and "a\nb" both give "a" and "b", and "\n" gives
// one empty line. A '\r' stays in its line.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// Gives -1 as soon as one line lacks its CR LF, the last included: "a\r\nb\r\n" gives 2, "a\r\nb"
// gives -1, and empty text gives 0. The test for end == 0 guards the look at text[end - 1].
int CountCrLfLines(std::string_view text) {
  int count = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos || end == 0 || text[end - 1] != '\r') return -1;
    ++count;
    text.remove_prefix(end + 1);
  }
  return count;
}
