// What the tests of the splitting run share: a scratch folder that is the
// current directory while a test runs, file helpers, and a run of the whole
// system on the in-memory screen with scripted typed lines.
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
#include "textfile/file_table.h"

// Each test runs in a fresh empty folder of its own, removed afterwards; the
// previous current directory is restored.
class SplitFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::filesystem::path previousFolder_;
  std::filesystem::path folder_;
};

void WriteFileBytes(const std::string& name, std::string_view bytes);
std::string ReadFileBytes(const std::string& name);
bool FileExists(const std::string& name);

// The bytes of a file whose lines are `lines`, each ended by CR LF.
std::string CrLfLines(std::initializer_list<std::string_view> lines);
std::string CrLfLines(const std::vector<std::string>& lines);

// Every snapshot of the screen that the console showed, oldest first.
class RecordingView : public ScreenView {
 public:
  void Show(const ScreenModel& screen) override { shown.push_back(screen.Snapshot()); }
  std::vector<ScreenSnapshot> shown;
};

// How a run ended.
struct RunOutcome {
  std::optional<int> errorNumber;    // set when a RunTimeError stopped the run
  int failPosition = 0;              // its place
  std::optional<int> haltStatus;     // set when the run was halted
  ScreenSnapshot screen;             // the screen at the end
  int cursorRow = 0;
  int cursorColumn = 0;
};

// Runs RunSplit on an 80-column screen with `name` and `limit` typed, each
// ended by Enter, its tracking in `tracking`; every file is closed afterwards.
RunOutcome RunWithEntries(std::string_view name, std::string_view limit,
                          ScreenView* view = nullptr,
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
