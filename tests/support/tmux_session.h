// The real binary on a terminal: a tmux server of its own (its own socket),
// one pane of a given size running a small shell script around ncsplit that
// records the terminal modes before and after and the exit status.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

// True when a tmux binary can be run.
bool TmuxIsAvailable();

struct PaneCursor {
  int column;  // 1-based, as the screen counts
  int row;     // 1-based
  bool visible;
};

class TmuxSession {
 public:
  // How the script runs ncsplit: in the shell's own process group, or as a
  // job of a shell with job control, which the suspend key can stop and the
  // shell continue (Resume).
  enum class Shell { kPlain, kJobControl };

  // Starts ncsplit with `arguments` in `folder` on a pane of columns x rows.
  // The script ignores nothing, so the binary finds every signal at its
  // default; the shell itself survives the terminal's signal keys.
  TmuxSession(const ScratchFolder& folder, int columns, int rows,
              const std::vector<std::string>& arguments, Shell shell = Shell::kPlain);
  // Kills the server and everything running in it.
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The pane's rows as tmux shows them, trailing blanks removed.
  std::vector<std::string> Screen() const;
  std::string ScreenText() const;
  // The same with the rows that the terminal wrapped joined again.
  std::string JoinedScreenText() const;
  PaneCursor Cursor() const;

  // Types the characters as they stand; sends one key by its tmux name
  // (Enter, BSpace, Escape, C-c, ...).
  void Type(const std::string& text) const;
  void Key(const std::string& keyName) const;
  // Resets the pane's terminal, which blanks it.
  void ResetPane() const;

  // Polls until `row` (1-based) reads `text`; false after the time limit.
  bool WaitForRow(int row, const std::string& text) const;
  // kJobControl: the exit status the shell saw when the job stopped, once it
  // has; then the shell puts the job in the foreground again (fg).
  std::optional<int> WaitForStoppedStatus() const;
  void Resume() const;

  // Polls until ncsplit has ended; its exit status, or nullopt after the
  // time limit.
  std::optional<int> WaitForExitStatus() const;

  // The modes `stty -g` printed in the pane before ncsplit started and after
  // it ended; and the terminal's modes now, read from outside.
  std::string ModesBefore() const;
  std::string ModesAfter() const;
  std::string ModesNow() const;

  // The process id of ncsplit in the pane, or -1 when it is not (yet) there.
  int BinaryPid() const;

 private:
  std::string Tmux(const std::vector<std::string>& arguments) const;

  std::string socket_;
  ScratchFolder control_;  // the script's files, apart from the run's folder
};

// Polls `condition` until it holds or a generous time limit passes.
bool PollUntil(const std::function<bool()>& condition);
