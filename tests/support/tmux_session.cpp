/*
 * Runs ncsplit in a detached tmux session and lets a test type into it, read its screen and follow
 * its exit. Commands go to tmux through RunCommand, on a socket of the session's own. What tmux
 * cannot tell comes through files in control_: the shell script started by the constructor writes
 * terminal modes and statuses there, and the waiting methods poll for them. In the job control
 * case a FIFO lets the test decide when the stopped program goes on.
 */
#include "support/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/binary_run.h"
#include "support/text_lines.h"

namespace fs = std::filesystem;

namespace {

// Enough for a slow, loaded machine; a working run takes a fraction of it.
constexpr std::chrono::seconds kPollLimit{20};
constexpr std::chrono::milliseconds kPollInterval{20};

struct CommandResult {
  int exitStatus;
  std::string output;
};

// Runs a program found on PATH with its standard output captured and its
// standard error dropped.
CommandResult RunCommand(const std::vector<std::string>& argv) {
  int output[2];
  if (pipe(output) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(output[1]);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  // Without this the parent would hold a write end itself and the read below would not come to an
  // end.
  close(output[1]);
  CommandResult result{-1, {}};
  char buffer[4096];
  // Reads to the end before waiting for the child; in the other order, a child with more output
  // than the pipe holds would block for good.
  for (;;) {
    const ssize_t count = read(output[0], buffer, sizeof buffer);
    if (count > 0) {
      result.output.append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      break;
    }
  }
  close(output[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  return result;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// A file that cannot be opened gives an empty text, which the polling for "stopped" and the walk
// through /proc rely on.
std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string UniqueSocketName() {
  static std::atomic<int> counter{0};
  // The process number keeps parallel test processes apart, the counter the sessions within one,
  // as in "ncsplit-e2e-4711-0".
  return "ncsplit-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

// Tries the condition before the first sleep, so one that already holds costs no delay. False
// means that it did not hold within kPollLimit.
bool PollUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPollLimit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

bool TmuxIsAvailable() { return RunCommand({"tmux", "-V"}).exitStatus == 0; }

TmuxSession::TmuxSession(const ScratchFolder& folder, int columns, int rows,
                         const std::vector<std::string>& arguments, Shell shell)
    : socket_(UniqueSocketName()) {
  // No status line: the pane is the whole window, columns x rows.
  control_.WriteFile("tmux.conf", "set -g status off\n");
  // The script names its files by full path, because the pane starts in the test's own folder.
  const std::string control = control_.path().string() + "/";
  std::string command = Quoted(BinaryPath());
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  // The traps keep the shell alive through the terminal's signal keys, which
  // reach its whole foreground group; a trapped signal is reset to its
  // default for ncsplit. sleep keeps the pane, and the cursor, as ncsplit
  // left them.
  std::string script = "trap : INT QUIT TSTP; ";
  if (shell == Shell::kJobControl) {
    // The job's status is 128 + the signal that stopped it; fg waits on a
    // FIFO until the test has looked at the stopped job.
    if (mkfifo((control + "resume").c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    // set -m puts ncsplit into a process group of its own, so the stop key reaches it and not the
    // shell; TSTP needs no trap here.
    script = "trap : INT QUIT; set -m; ";
    // For a job stopped by SIGTSTP, signal 20 on Linux, "stopped" gets 148. After fg, $? is the
    // status of the resumed job, which the common part below then saves.
    command += "; s=$?; echo $s > " + Quoted(control + "stopped") + "; read go < " +
               Quoted(control + "resume") + "; fg >/dev/null";
  }
  // The order matters: "after" is written before "status" appears, so the modes are complete once
  // WaitForExitStatus returns a value. The rename from "status.part" makes the status appear in
  // one piece, not as a file still empty.
  script += "stty -g > " + Quoted(control + "before") + "; " + command + "; s=$?; stty -g > " +
            Quoted(control + "after") + "; echo $s > " + Quoted(control + "status.part") + "; mv " +
            Quoted(control + "status.part") + " " + Quoted(control + "status") +
            "; exec sleep 3600";
  // The session name can be fixed because the socket is unique. -f replaces the user's own
  // configuration, which could change the size of the pane.
  Tmux({"-f", control + "tmux.conf", "new-session", "-d", "-s", "e2e", "-x",
        std::to_string(columns), "-y", std::to_string(rows), "-c", folder.path().string(),
        "sh -c " + Quoted(script)});
}

// Reaches only the server on this session's socket, so other tmux sessions go on.
TmuxSession::~TmuxSession() { Tmux({"kill-server"}); }

// Returns only what tmux printed; its exit status is dropped, so a failed command mostly looks
// like an empty answer. -u makes tmux use UTF-8 whatever the locale says.
std::string TmuxSession::Tmux(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv = {"tmux", "-u", "-L", socket_};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunCommand(argv).output;
}

std::vector<std::string> TmuxSession::Screen() const { return Lines(ScreenText()); }

std::string TmuxSession::ScreenText() const { return Tmux({"capture-pane", "-p", "-t", "e2e"}); }

// -J joins lines that the terminal wrapped, so a long text can be searched for as a whole.
std::string TmuxSession::JoinedScreenText() const {
  return Tmux({"capture-pane", "-p", "-J", "-t", "e2e"});
}

PaneCursor TmuxSession::Cursor() const {
  std::istringstream fields(
      Tmux({"display-message", "-p", "-t", "e2e", "#{cursor_x} #{cursor_y} #{cursor_flag}"}));
  PaneCursor cursor{0, 0, false};
  int visible = 0;
  fields >> cursor.column >> cursor.row >> visible;
  // tmux counts from 0, PaneCursor from 1: the answer "0 7 1" becomes column 1, row 8, visible.
  ++cursor.column;
  ++cursor.row;
  cursor.visible = visible == 1;
  return cursor;
}

// -l sends the text letter by letter: "Enter" is typed as five letters, whereas Key has tmux look
// it up as the name of a key.
void TmuxSession::Type(const std::string& text) const {
  Tmux({"send-keys", "-t", "e2e", "-l", text});
}

void TmuxSession::Key(const std::string& keyName) const {
  Tmux({"send-keys", "-t", "e2e", keyName});
}

void TmuxSession::ResetPane() const { Tmux({"send-keys", "-t", "e2e", "-R"}); }

bool TmuxSession::WaitForRow(int row, const std::string& text) const {
  return PollUntil([&] {
    const std::vector<std::string> screen = Screen();
    // `row` counts from 1. The size is tested first, since the screen may still have fewer rows,
    // and the row must equal the text exactly.
    return static_cast<int>(screen.size()) >= row && screen[row - 1] == text;
  });
}

std::optional<int> TmuxSession::WaitForStoppedStatus() const {
  const fs::path stopped = control_.path() / "stopped";
  if (!PollUntil([&] {
        const std::string text = ReadWholeFile(stopped);
        // The shell creates the file before echo fills it, so only the line end shows that the
        // number is complete.
        return !text.empty() && text.back() == '\n';
      })) {
    return std::nullopt;
  }
  return std::stoi(ReadWholeFile(stopped));
}

void TmuxSession::Resume() const {
  // Opening without a reader fails at once instead of waiting for it.
  const std::string fifo = (control_.path() / "resume").string();
  int fd = -1;
  PollUntil([&] {
    fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    return fd >= 0;
  });
  // No shell came to read within the limit; there is nobody to wake.
  if (fd < 0) return;
  // The line end completes the shell's read, which then goes on to fg.
  const ssize_t ignored = write(fd, "go\n", 3);
  (void)ignored;
  close(fd);
}

std::optional<int> TmuxSession::WaitForExitStatus() const {
  const fs::path status = control_.path() / "status";
  // The file's existence is enough here, because it is renamed into place with its content.
  if (!PollUntil([&] { return fs::exists(status); })) return std::nullopt;
  return std::stoi(ReadWholeFile(status));
}

std::string TmuxSession::ModesBefore() const { return ReadWholeFile(control_.path() / "before"); }
std::string TmuxSession::ModesAfter() const { return ReadWholeFile(control_.path() / "after"); }

std::string TmuxSession::ModesNow() const {
  // at(0) throws when tmux gives no answer, for instance after its server has gone.
  const std::string tty = Lines(Tmux({"display-message", "-p", "-t", "e2e", "#{pane_tty}"})).at(0);
  // stty works on its standard input, so the redirection makes it report the pane's terminal, even
  // while ncsplit is running there.
  return RunCommand({"sh", "-c", "stty -g < " + Quoted(tty)}).output;
}

// Call it while ncsplit is running: it returns the first child of the shell it finds, whatever
// that is, and -1 when there is none.
int TmuxSession::BinaryPid() const {
  const std::string shell =
      Lines(Tmux({"display-message", "-p", "-t", "e2e", "#{pane_pid}"})).at(0);
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string stat = ReadWholeFile(entry.path() / "stat");
    // pid (comm) state ppid ... The shell's one child is the binary; under
    // an emulator (a cross build's tests) its name is the emulator's.
    const std::size_t commEnd = stat.rfind(')');
    // Entries of /proc that are no processes have no such file or no such text and are skipped.
    if (commEnd == std::string::npos) continue;
    // The search above is for the last parenthesis because the name may contain some itself. From
    // "812 (ncsplit) S 790", this leaves "S" and "790"; stoi below reads 812 and stops at the
    // blank.
    std::istringstream rest(stat.substr(commEnd + 1));
    std::string state, parent;
    rest >> state >> parent;
    if (parent == shell) return std::stoi(stat);
  }
  return -1;
}
