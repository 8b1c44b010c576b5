// The picture of --svg as a user meets it: the names it refuses, the folder
// it needs, and the old picture it replaces only when the new one is whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/scratch_folder.h"
#include "support/text_lines.h"

namespace {

// The valid program these tests draw: five opening lines, then the same rapid move repeated up to
// 40 lines. It builds the same bytes on each call, so a test can call it again to check that
// PROG.NC was not altered.
std::string CleanProgram() {
  std::vector<std::string> lines = {"%100", "G90G17G40G80", "G00X0.Y0.Z5.D1", "T1M06", "S1000M03"};
  // resize fills only the places after the five lines already there, which makes 35 copies of the
  // move.
  lines.resize(40, "G00X5.Y5.");
  return CrLfLines(lines);
}

// Each row runs in a fresh folder that holds the program and a file with a 255-byte name. Whatever
// the status, the folder must end with just those two files, their bytes unchanged. The NULL: row
// is the one that succeeds: the check runs and reports, yet no picture appears.
TEST(PictureRun, NamesThatGiveNoPictureFileWriteNothing) {
  const std::string name255(255, 'P');
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string error;  // the whole of standard error's first line, if any
  } cases[] = {
      // An empty name would pass for no picture at all.
      {{"--check", "--svg", "", "PROG.NC", "20"},
       2,
       "ncsplit: --svg needs the name of the picture to write"},
      {{"--check", "--svg=", "PROG.NC", "20"},
       2,
       "ncsplit: --svg needs the name of the picture to write"},
      // Cut to 255 bytes it would be written over the file of that name.
      {{"--check", "--svg", name255 + ".svg", "PROG.NC", "20"},
       2,
       "ncsplit: --svg: the name is 259 bytes long; a file name holds at most 255"},
      {{"--check", "--svg=" + name255 + "X", "PROG.NC", "20"},
       2,
       "ncsplit: --svg: the name is 256 bytes long; a file name holds at most 255"},
      {{"--check", "--svg", "MISSING/CUTS.SVG", "PROG.NC", "20"},
       76,
       "ncsplit: --check: error 76 at pgm-ctr 422: the folder of the picture does not exist"
       " (MISSING/CUTS.SVG)"},
      {{"--check", "--svg", "PROG.NC", "PROG.NC", "20"},
       55,
       "ncsplit: --check: error 55 at pgm-ctr 422: the picture would be the input file itself"
       " (PROG.NC)"},
      {{"--check", "--svg", "LPT1:", "PROG.NC", "20"},
       57,
       "ncsplit: --check: error 57 at pgm-ctr 422: the name is a device that does not exist here"
       " (LPT1:)"},
      {{"--check", "--svg", "NULL:", "PROG.NC", "20"}, 0, ""},
      {{"--check", "--svg", "./PROG.NC", "PROG.NC", "20"},
       55,
       "ncsplit: --check: error 55 at pgm-ctr 422: the picture would be the input file itself"
       " (./PROG.NC)"},
  };
  for (const auto& row : cases) {
    ScratchFolder folder;
    folder.WriteFile("PROG.NC", CleanProgram());
    folder.WriteFile(name255, "kept");
    const BinaryOutcome run = RunPiped(folder.path(), row.arguments, "");
    // In the --svg=NAME rows the picture's name is part of argument 1, and argument 2 is already
    // PROG.NC.
    const std::string shown = row.arguments[1] + " " + row.arguments[2].substr(0, 20);
    EXPECT_EQ(run.exitStatus, row.status) << shown << "\n" << run.errors;
    // Without a line end, find gives npos and substr keeps the whole text, so the empty error of
    // the NULL: row matches only when standard error starts with no message.
    EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), row.error) << shown;
    // A report only when the check ran to its end.
    EXPECT_EQ(run.output.empty(), row.status != 0) << shown;
    // The names come sorted: the run of P's stands before PROG.NC because P is less than R at the
    // second letter. The exact list also catches a leftover work file or a newly made MISSING
    // folder.
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{name255, "PROG.NC"})) << shown;
    EXPECT_EQ(folder.ReadFile(name255), "kept") << shown;
    EXPECT_EQ(folder.ReadFile("PROG.NC"), CleanProgram()) << shown;
  }
}

TEST(PictureRun, TheOldPictureIsReplacedWholeAndNoWorkFileIsLeft) {
  ScratchFolder folder;
  folder.WriteFile("PROG.NC", CleanProgram());
  folder.WriteFile("CUTS.SVG", "the old picture");
  std::filesystem::create_directory(folder.path() / "PICTURES");
  // With ".svg" the name has 251 + 4 = 255 bytes, the longest a file name may be. A work file
  // named by adding to the picture's name would not fit.
  const std::string name251(251, 'Q');
  // The three runs share one folder: the first replaces an existing picture, the other two make
  // new ones, in a subfolder and under the longest name. The lists after the loop therefore cover
  // the leftovers of all three.
  for (const std::string& picture :
       {std::string("CUTS.SVG"), std::string("PICTURES/CUTS.SVG"), name251 + ".svg"}) {
    const BinaryOutcome run =
        RunPiped(folder.path(), {"--check", "--svg", picture, "PROG.NC", "20"}, "");
    EXPECT_EQ(run.exitStatus, 0) << picture.substr(0, 20) << "\n" << run.errors;
    const std::string svg = ReadFileBytes(folder.path() / picture);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u) << picture.substr(0, 20);
    // The closing tag and its line end are 7 bytes; together with the XML opening they show that
    // the picture was not cut short.
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n") << picture.substr(0, 20);
  }
  EXPECT_EQ(folder.FileNames(),
            (std::vector<std::string>{"CUTS.SVG", "PICTURES", "PROG.NC", name251 + ".svg"}));
  EXPECT_EQ(FileNamesIn(folder.path() / "PICTURES"), (std::vector<std::string>{"CUTS.SVG"}));
}

TEST(PictureRun, APictureNamedLikeAFolderLeavesTheFolderAndNoWorkFile) {
  ScratchFolder folder;
  folder.WriteFile("PROG.NC", CleanProgram());
  std::filesystem::create_directory(folder.path() / "CUTS.SVG");
  const BinaryOutcome run =
      RunPiped(folder.path(), {"--check", "--svg", "CUTS.SVG", "PROG.NC", "20"}, "");
  EXPECT_EQ(run.exitStatus, 75) << run.errors;
  // The whole of standard error is compared, so a second message would fail too. The place is 425
  // here, against 422 for the names refused before.
  EXPECT_EQ(run.errors,
            "ncsplit: --check: error 75 at pgm-ctr 425: access to the picture is denied, or it is"
            " a directory or pipe (CUTS.SVG)\n");
  EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"CUTS.SVG", "PROG.NC"}));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "CUTS.SVG"));
}

TEST(PictureRun, CoordinatesOfAnyLengthGiveNumbersOfBoundedLength) {
  // A 255-byte line moving 10^250 mm away: drawn at the bound, whose numbers
  // are the same on every platform.
  std::vector<std::string> lines = {"%100", "G90G17G40G80", "G00X0.Y0.Z5.D1", "T1M06", "S1000M03"};
  lines.resize(40, "G00X5.Y5.");
  lines[10] = "G01X" + std::string(250, '9') + ".";
  // The sign takes one byte, so 249 digits fill the 255 bytes; the picture is pushed far out in
  // both directions.
  lines[20] = "G00X-" + std::string(249, '9') + ".";
  ScratchFolder folder;
  folder.WriteFile("PROG.NC", CrLfLines(lines));
  const BinaryOutcome run =
      RunPiped(folder.path(), {"--check", "--svg", "CUTS.SVG", "PROG.NC", "20"}, "");
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  const std::string svg = folder.ReadFile("CUTS.SVG");
  EXPECT_NE(svg.find(">grid 100000.00 mm<"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">beyond 1000000 mm: drawn at the bound<"), std::string::npos);
  EXPECT_NE(svg.find(R"(width="1220.00" height="240.00")"), std::string::npos);
  // Visits each run of digits and points in the picture, going on from the end of the last one.
  // 1000000.00 counts as 10 characters, within the 12 allowed; a minus sign is not counted.
  for (std::size_t at = 0; (at = svg.find_first_of("0123456789", at)) != std::string::npos;) {
    const std::size_t end = svg.find_first_not_of("0123456789.", at);
    EXPECT_LE(end - at, 12u) << svg.substr(at, end - at);
    at = end;
  }
}

TEST(PictureRun, AFullDiskLeavesTheOldPictureWhole) {
  ScratchFolder folder;
  folder.WriteFile("PROG.NC", CleanProgram());
  folder.WriteFile("CUTS.SVG", "the old picture");
  RunSetup setup;
  setup.folder = folder.path();
  setup.arguments = {"--check", "--svg", "CUTS.SVG", "PROG.NC", "20"};
  // Stands in for the full disk: the new picture has to need more than this, or the run would not
  // end with 61.
  setup.fileSizeLimit = 1000;
  const BinaryOutcome run = RunBinary(setup);
  EXPECT_EQ(run.exitStatus, 61) << run.errors;
  // The text stops after "42", so any place number that begins so is accepted, 422 and 425 alike.
  EXPECT_EQ(run.errors.rfind("ncsplit: --check: error 61 at pgm-ctr 42", 0), 0u) << run.errors;
  EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"CUTS.SVG", "PROG.NC"}));
  EXPECT_EQ(folder.ReadFile("CUTS.SVG"), "the old picture");
}

TEST(PictureRun, ATerminationAtAnyMomentLeavesTheOldPictureOrTheWholeNewOne) {
  // A picture of some megabytes, whose check takes some 30 ms here: the
  // termination comes before, while and after it is written.
  std::vector<std::string> lines = {"%100", "G90G17G40G80", "G00X0.Y0.Z5.D1", "T1M06", "S1000M03"};
  for (int i = 0; i < 40000; ++i) {
    // X and Y wrap at different counts, so consecutive lines always move to a new point: i = 100
    // gives X3.Y11.
    lines.push_back("G01X" + std::to_string(i % 97) + ".Y" + std::to_string(i % 89) + ".F100");
  }
  ScratchFolder folder;
  folder.WriteFile("PROG.NC", CrLfLines(lines));
  for (int delay = 0; delay <= 40; delay += 4) {
    // Put back before each run, since an earlier one may have finished its picture.
    folder.WriteFile("CUTS.SVG", "the old picture");
    RunSetup setup;
    setup.folder = folder.path();
    setup.arguments = {"--check", "--svg", "CUTS.SVG", "PROG.NC", "9000"};
    // Gives false until the delay has passed, then sends the signal once and gives true. With
    // delay 0 the first call already sends it.
    setup.during = [delay](RunControl& control) {
      if (control.elapsed() < std::chrono::milliseconds(delay)) return false;
      kill(control.pid(), SIGTERM);
      return true;
    };
    // The outcome is not looked at: the run may be ended by the signal or finish before it, and
    // only the file left behind counts.
    RunBinary(setup);
    const std::string picture = folder.ReadFile("CUTS.SVG");
    if (picture == "the old picture") continue;
    // The size is tested before the subtraction, which would wrap round on a shorter text and make
    // substr throw. An empty or cut picture thus fails the expectation below, with its delay and
    // size shown.
    const bool whole = picture.rfind("<?xml", 0) == 0 && picture.size() > 7 &&
                       picture.substr(picture.size() - 7) == "</svg>\n";
    EXPECT_TRUE(whole) << "terminated after " << delay << " ms: " << picture.size() << " bytes";
  }
}

}  // namespace
