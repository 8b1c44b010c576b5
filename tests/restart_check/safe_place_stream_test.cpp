// The walk of the tool's place beside the search of --safe-cuts gives the
// search, line by line, the places the walk gives over the same lines on
// one thread; a failure of the reading comes once the search is past the
// walk's last line, and a search that stops early ends the walk.
#include "restart_check/safe_place_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gcode/block_stream.h"
#include "restart_check/header_position.h"
#include "restart_check/safe_place_finder.h"
#include "run_control/run_time_error.h"
#include "support/scratch_folder.h"
#include "textfile/fault_file_system.h"
#include "textfile/file_system.h"

namespace {

constexpr gcode::InputReadPlaces kPlaces{{901}, {902}, {903}};
constexpr std::string_view kToolBlock = "T1M06";
constexpr std::string_view kSpindleBlock = "S1000M03";

// The setup of a search over a program that calls and jumps nowhere.
struct SearchSetup {
  WalkSettings settings;
  gcode::ModalState restart = HeaderRestartState(settings.startState, kToolBlock, kSpindleBlock);
  gcode::ModalState headerModes = HeaderMoveModes(settings.startState, kToolBlock, kSpindleBlock);
  std::vector<FlowReference> flow;
  SafeCutSetup Get() const {
    return SafeCutSetup{settings, restart, headerModes, 500, flow, kToolBlock, kSpindleBlock};
  }
};

// Many batches of the block stream, with a place at clearance every few
// lines: rapids above the stock between cuts into it, an incremental
// stretch and a drilling cycle that leave the tool's place for the walk to
// work out, axis words after comments, and lines longer than the file layer
// hands out whole.
std::string Program(int lines) {
  std::string bytes = "%100\r\nG90G17G40G80\r\nT1M06\r\nS1000M03\r\n";
  for (int n = 5; n <= lines; ++n) {
    const std::string x = std::to_string(n % 89) + "." + std::to_string(n % 7);
    std::string line;
    switch (n % 9) {
      case 0:
        line = "G00Z5.";
        break;
      case 1:
        line = "G00X" + x + "Y-" + std::to_string(n % 31) + ".";
        break;
      case 2:
        line = "G01Z-1.F100";
        break;
      case 3:
        line = "(PASS " + std::to_string(n) + ") G01X" + x + "F200";
        break;
      case 4:
        line = "G91G00X1.Z2.";
        break;
      case 5:
        line = "G90G00Z" + std::to_string(n % 17) + ".";
        break;
      case 6:
        line = "G81X" + x + "Z-3.R2.F80";
        break;
      case 7:
        line = "G80G00Z9.(" + std::string(n % 400, 'C') + ")";
        break;
      default:
        line = "G00Y" + x;
        break;
    }
    bytes += line + "\r\n";
  }
  return bytes;
}

// A place as text: its line, the header's texts, and each axis of the
// tool's place.
std::string Seen(const CandidatePlace& place) {
  std::string seen = std::to_string(place.line);
  for (const AxisText& text : place.texts) seen += " " + std::string(text.View());
  seen += " numbers " + std::to_string(place.numberTexts);
  for (std::size_t axis = 0; axis < gcode::kPositionAxes; ++axis) {
    const gcode::AxisPlace& at = place.position[axis];
    seen += at.Known() ? " =" + at.Value().Text()
                       : " ?" + std::string(gcode::UnknownCauseText(at.Cause()));
    seen += "@" + std::to_string(at.Line());
  }
  return seen;
}

// The places of the walk over `path` on this thread, and the lines read.
std::vector<std::string> PlacesOneByOne(FileSystem& fileSystem, const std::string& path,
                                        std::uint64_t& lines) {
  const SearchSetup setup;
  const SafeCutSetup cut = setup.Get();
  SafePlaceWalk walk(cut);
  gcode::BlockStream stream(fileSystem, path, kPlaces);
  stream.KeepLineViews(walk.LineViews());
  std::vector<std::string> places;
  LineView view;
  const gcode::Block* block = nullptr;
  CandidatePlace place;
  lines = 0;
  try {
    while (stream.Next(view, block)) {
      ++lines;
      if (walk.Line(view, *block, place)) places.push_back(Seen(place));
    }
  } catch (const RunTimeError&) {
  }
  return places;
}

// The places the stream gives a search that walks `path` beside it, asked
// after every line the search reads; the failure's place last, if the
// reading fails.
std::vector<std::string> PlacesBeside(FileSystem& fileSystem, const std::string& path) {
  const SearchSetup setup;
  const SafeCutSetup cut = setup.Get();
  gcode::BlockStream lines(fileSystem, path, kPlaces, 2);
  SafePlaceStream places(lines, lines.WalkNumber(1), cut);
  std::vector<std::string> seen;
  LineView view;
  const gcode::Block* block = nullptr;
  std::uint64_t number = 0;
  try {
    while (lines.Next(view, block)) {
      if (const CandidatePlace* place = places.PlaceAt(++number)) seen.push_back(Seen(*place));
    }
    // A line past the end is none.
    if (places.PlaceAt(number + 1) != nullptr) seen.push_back("a place past the end");
  } catch (const RunTimeError& failure) {
    seen.push_back("failed at " + std::to_string(failure.failPosition()));
    // The walk beside the search read no further.
    try {
      places.PlaceAt(number + 1);
      seen.push_back("no failure past the walk's last line");
    } catch (const RunTimeError& besides) {
      seen.push_back("failed beside at " + std::to_string(besides.failPosition()));
    }
  }
  return seen;
}

TEST(SafePlaceStreamTest, GivesTheSearchThePlacesOfTheWalkOnOneThread) {
  ScratchFolder folder;
  folder.WriteFile("P.NC", Program(30000));
  std::uint64_t lines = 0;
  const std::vector<std::string> expected =
      PlacesOneByOne(RealFileSystem(), folder.Path("P.NC"), lines);
  ASSERT_GT(lines, 30000u);  // the long lines come in pieces
  ASSERT_GT(expected.size(), 5000u);
  EXPECT_EQ(PlacesBeside(RealFileSystem(), folder.Path("P.NC")), expected);
}

TEST(SafePlaceStreamTest, AFailedReadComesOnceTheSearchIsPastTheWalksLastLine) {
  ScratchFolder folder;
  const std::string program = Program(30000);
  folder.WriteFile("P.NC", program);
  FaultFileSystem failing;
  failing.readableBytes = program.size() / 2;
  std::uint64_t lines = 0;
  std::vector<std::string> expected = PlacesOneByOne(failing, folder.Path("P.NC"), lines);
  ASSERT_GT(expected.size(), 1000u);
  expected.push_back("failed at " + std::to_string(kPlaces.read.value));
  expected.push_back("failed beside at " + std::to_string(kPlaces.read.value));
  FaultFileSystem failingAgain;  // the first has given its bytes
  failingAgain.readableBytes = program.size() / 2;
  EXPECT_EQ(PlacesBeside(failingAgain, folder.Path("P.NC")), expected);
}

TEST(SafePlaceStreamTest, ASearchThatStopsEarlyEndsTheWalk) {
  ScratchFolder folder;
  folder.WriteFile("P.NC", Program(200000));
  std::uint64_t lines = 0;
  const std::vector<std::string> whole =
      PlacesOneByOne(RealFileSystem(), folder.Path("P.NC"), lines);
  const SearchSetup setup;
  const SafeCutSetup cut = setup.Get();
  for (const std::uint64_t stopAfter : {0u, 1u, 9u, 5000u}) {
    std::vector<std::string> seen;
    {
      gcode::BlockStream stream(RealFileSystem(), folder.Path("P.NC"), kPlaces, 2);
      SafePlaceStream places(stream, stream.WalkNumber(1), cut);
      LineView view;
      const gcode::Block* block = nullptr;
      for (std::uint64_t number = 1; number <= stopAfter; ++number) {
        ASSERT_TRUE(stream.Next(view, block));
        if (const CandidatePlace* place = places.PlaceAt(number)) seen.push_back(Seen(*place));
      }
      // Leaving the scope stops the walk and waits for it; a walk left
      // waiting for lines the search no longer gives back would hang here.
    }
    std::vector<std::string> expected;
    for (const std::string& place : whole) {
      if (std::stoull(place) <= stopAfter) expected.push_back(place);
    }
    EXPECT_EQ(seen, expected) << stopAfter;
  }
}

}  // namespace
