#include "split_test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "console/cp866.h"
#include "run_control/run_time_error.h"
#include "run_control/stop_request.h"
#include "split/run_split.h"

void SplitFolderTest::SetUp() {
  stop_request::ClearStopRequests();
  previousFolder_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "split-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
  std::filesystem::current_path(folder_);
}

void SplitFolderTest::TearDown() {
  std::filesystem::current_path(previousFolder_);
  std::filesystem::remove_all(folder_);
}

void WriteFileBytes(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << name;
}

std::string ReadFileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name << " cannot be read";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& name) { return std::filesystem::exists(name); }

std::string CrLfLines(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (const std::string_view line : lines) bytes.append(line).append("\r\n");
  return bytes;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes.append(line).append("\r\n");
  return bytes;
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
    static_cast<void>(files.CloseAll());  // as the frame ends a run
  }
  outcome.screen = screen.Snapshot();
  outcome.cursorRow = screen.cursorRow();
  outcome.cursorColumn = screen.cursorColumn();
  return outcome;
}

std::string Cp866(std::string_view utf8) { return Cp866FromUtf8(utf8); }

std::string_view RowText(const ScreenSnapshot& screen, int row, int column, std::size_t length) {
  return std::string_view(screen[static_cast<std::size_t>(row - 1)])
      .substr(static_cast<std::size_t>(column - 1), length);
}
