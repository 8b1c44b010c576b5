/*
 * Runs the splitter in a scratch directory on scripted keys and turns a thrown run error or halt
 * into fields of the returned outcome.
 */
#include "split_test_support.h"

#include "console/cp866.h"
#include "run_control/run_time_error.h"
#include "run_control/stop_request.h"
#include "split/run_split.h"

void SplitFolderTest::SetUp() {
  stop_request::ClearStopRequests();
  folder_.emplace();
  current_.emplace(folder_->path());
}

void SplitFolderTest::TearDown() {
  // The current directory is restored first, so the folder is no longer in use when it is removed.
  current_.reset();
  folder_.reset();
}

RunOutcome RunWithEntries(std::string_view name, std::string_view limit, ScreenView* view,
                          TrackingMode tracking) {
  ScreenModel screen(80);
  StringKeySource keys(std::string(name) + "\r" + std::string(limit) + "\r");
  ScreenConsole console(screen, keys, view);
  RunOutcome outcome;
  {
    FileTable files;
    try {
      RunSplitTracking(console, files, tracking);
    } catch (const RunTimeError& error) {
      outcome.errorNumber = error.errorNumber();
      outcome.failPosition = error.failPosition();
    } catch (const RunHalted& halt) {
      outcome.haltStatus = halt.exitStatus();
    }
    // Reached after a caught error or halt too.
    static_cast<void>(files.CloseAll());  // as the frame ends a run
  }
  outcome.screen = screen.Snapshot();
  outcome.cursorRow = screen.cursorRow();
  outcome.cursorColumn = screen.cursorColumn();
  return outcome;
}

std::string Cp866(std::string_view utf8) { return Cp866FromUtf8(utf8); }

// Row and column count from 1: row 3, column 5, length 4 gives bytes 4 to 7 of screen[2]. The view
// must not outlive the snapshot.
std::string_view RowText(const ScreenSnapshot& screen, int row, int column, std::size_t length) {
  return std::string_view(screen[static_cast<std::size_t>(row - 1)])
      .substr(static_cast<std::size_t>(column - 1), length);
}
