// What the tests of the splitting run share: a scratch folder that is the
// current directory while a test runs, and a run of the whole system on the
// in-memory screen with scripted typed lines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_console.h"
#include "console/screen_model.h"
#include "console/screen_view.h"
#include "console/string_key_source.h"
#include "split/split_run.h"
#include "split/tracking.h"
#include "support/recording_view.h"
#include "support/scratch_folder.h"
#include "support/text_lines.h"
#include "textfile/file_table.h"

// Each test runs in a fresh empty folder of its own, removed afterwards; the
// previous current directory is restored. The files are then named
// relatively, as the run names them (support/scratch_folder.h).
class SplitFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::optional<ScratchFolder> folder_;
  std::optional<CurrentFolder> current_;
};

// How a run ended.
struct RunOutcome {
  std::optional<int> errorNumber;  // set when a RunTimeError stopped the run
  int failPosition = 0;            // its place
  std::optional<int> haltStatus;   // set when the run was halted
  ScreenSnapshot screen;           // the screen at the end
  int cursorRow = 0;
  int cursorColumn = 0;
};

// Runs RunSplit on an 80-column screen with `name` and `limit` typed, each
// ended by Enter, its tracking in `tracking`; every file is closed afterwards.
RunOutcome RunWithEntries(std::string_view name, std::string_view limit, ScreenView* view = nullptr,
                          TrackingMode tracking = TrackingMode::kLeftForLater);

// The copy loop's two ways of tracking, each with its name for a failure
// message: a run gives the same parts in both.
struct NamedTrackingMode {
  TrackingMode mode;
  const char* name;
};
inline constexpr NamedTrackingMode kTrackingModes[] = {
    {TrackingMode::kLeftForLater, "tracking left for later"},
    {TrackingMode::kEveryLine, "tracking every line"},
};

// A console and a file table for the routines that need a SplitRun; no key
// is typed.
struct RunServices {
  ScreenModel screen{80};
  StringKeySource keys{std::string()};
  ScreenConsole console{screen, keys};
  FileTable files;
};

// The screen text of `utf8` in code page 866.
std::string Cp866(std::string_view utf8);

// The bytes of `row` from `column` on, `length` of them.
std::string_view RowText(const ScreenSnapshot& screen, int row, int column, std::size_t length);
