#include "split/tracking.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "textfile/line_view.h"

namespace {

// Rows with `formerly` set were tracked so before comments were passed over:
// then a comment's "%", X, Y and Z counted like any other.
TEST(ScanProgramNumber, TakesUpToSevenDigitsAfterTheFirstPercentOutsideComments) {
  const struct {
    std::string line;
    Number programNumber;
    std::optional<Number> formerly = {};
  } rows[] = {
      {"%100", 100},
      {"%0012", 12},
      {"%12345678", 1234567},
      {"%A12", 0},
      {"(50%)", 5, 0},
      {"(FEED 80%)", 5, 0},
      {"(FEED 80%) %300", 300, 0},
      {"(OPEN %7", 5, 7},
      {"(A)%8(B%9)", 8},
      {"G01X5", 5},
      {"12%34%56", 34},
      {"", 5},
      // A bare "%" opening or closing a program, and a "%" at a line's end.
      {"%", 0},
      {"G01%", 0},
  };
  for (const auto& row : rows) {
    SplitState state;
    state.programNumber = 5;
    state.currentLine = row.line;
    ScanProgramNumber(state);
    EXPECT_EQ(state.programNumber, row.programNumber) << "line \"" << row.line << '"';
    EXPECT_EQ(state.currentLine, row.line);
  }
}

TEST(ScanAxisWords, KeepsTheValueTextAfterTheFirstOfEachLetterOutsideComments) {
  struct Texts {
    std::string x, y, z;
  };
  const struct {
    std::string line;
    Texts texts;
    std::optional<Texts> formerly = {};
  } rows[] = {
      {"N10G01X12.5Y-3.Z-10.", {"12.5", "-3.", "-10."}},
      {"N10G00Z+5", {"1.", "2.", "+5"}},
      {"N10X", {"1.", "2.", "3."}},
      {"N10X 5", {"1.", "2.", "3."}},
      {"N10X=5", {"1.", "2.", "3."}},
      {"N10X1234567890Y1", {"123456789", "1", "3."}},
      {"N10X1,5Y2/3", {"1,5", "2/3", "3."}},
      {"(FIXTURE) X5", {"5", "2.", "3."}, Texts{"1.", "2.", "3."}},
      {"(PASS 3 Z-LEVEL -2.5)", {"1.", "2.", "3."}, Texts{"1.", "2.", "-"}},
      {"( TOOL 10 1/4X90 MILL DRILL)", {"1.", "2.", "3."}, Texts{"90", "2.", "3."}},
      {"(X,Y OF START POSITION)", {"1.", "2.", "3."}, Texts{",", "2.", "3."}},
      {"G01(Z-5.)Z-1.", {"1.", "2.", "-1."}, Texts{"1.", "2.", "-5."}},
      {"G01 (OPEN Z-5.", {"1.", "2.", "3."}, Texts{"1.", "2.", "-5."}},
      {"(A)X4.(B)Y5.", {"4.", "5.", "3."}},
      {"G01 X5 X7", {"5", "2.", "3."}},
      {"g01x5", {"1.", "2.", "3."}},
      {"N20G01X10.Y20.(KEY 2)", {"10.", "20.", "3."}},
      {"Z", {"1.", "2.", "3."}},
  };
  for (const auto& row : rows) {
    SplitState state;
    state.axisText = {"1.", "2.", "3."};
    state.currentLine = row.line;
    ScanAxisWords(state);
    EXPECT_EQ(state.axisText[0], row.texts.x) << "line \"" << row.line << '"';
    EXPECT_EQ(state.axisText[1], row.texts.y) << "line \"" << row.line << '"';
    EXPECT_EQ(state.axisText[2], row.texts.z) << "line \"" << row.line << '"';
    // No row sets an axis to the text it had: a text that changed is one set.
    const std::array<std::string, kAxisCount> before = {"1.", "2.", "3."};
    const std::array<std::string, kAxisCount> after = {row.texts.x, row.texts.y, row.texts.z};
    for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
      EXPECT_EQ(SetsAxisText(row.line, axis), after[axis] != before[axis])
          << "line \"" << row.line << "\", axis " << axis;
    }
  }
}

TEST(ReadAxisValue, ReadsOnlyAtTheGivenLetter) {
  SplitState state;
  state.axisText = {"1.", "2.", "3."};
  state.currentLine = "X5Y6X7";
  ReadAxisValue(state, 0, 4);  // the second X
  EXPECT_EQ(state.axisText[0], "7");
  ReadAxisValue(state, 2, 2);  // at the Y, stored as the Z text
  EXPECT_EQ(state.axisText[2], "6");
  EXPECT_EQ(state.axisText[1], "2.");
  ReadAxisValue(state, 1, 5);  // the last byte: nothing after it
  EXPECT_EQ(state.axisText[1], "2.");
}

// The state after tracking `lines` one by one as they come, the way the
// per-line routines do.
SplitState TrackedLineByLine(const std::vector<std::string>& lines) {
  SplitState state;
  state.programNumber = 5;
  state.axisText = {"1.", "2.", "3."};
  for (const std::string& line : lines) {
    state.currentLine = line;
    ScanProgramNumber(state);
    ScanAxisWords(state);
  }
  return state;
}

// Lines as the file layer hands them out: each view is followed by
// kLineViewSlack readable bytes, here "%" bytes, which must not count.
class LineViews {
 public:
  explicit LineViews(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      rooms_.push_back(line + std::string(kLineViewSlack, '%'));
      lengths_.push_back(line.size());
    }
  }
  std::size_t size() const { return rooms_.size(); }
  LineView operator[](std::size_t index) const {
    return LineView(std::string_view(rooms_[index]).substr(0, lengths_[index]));
  }

 private:
  std::vector<std::string> rooms_;
  std::vector<std::size_t> lengths_;
};

// The same lines left for later, line i noted by `note(tracking, view, i)`,
// and caught up with at the end; `noted` is set to the lines still noted
// afterwards.
template <typename NoteLine>
SplitState TrackedLaterBy(const std::vector<std::string>& lines, std::size_t& noted,
                          NoteLine note) {
  const LineViews views(lines);
  SplitState state;
  state.programNumber = 5;
  state.axisText = {"1.", "2.", "3."};
  Tracking tracking(state);
  for (std::size_t i = 0; i < views.size(); ++i) {
    state.currentLine = views[i].Bytes();
    note(tracking, views[i], i);
  }
  tracking.CatchUp();
  noted = tracking.NotedLineCount();
  return state;
}

SplitState TrackedLater(const std::vector<std::string>& lines, std::size_t& noted) {
  return TrackedLaterBy(lines, noted, [](Tracking& tracking, LineView view, std::size_t) {
    tracking.Note<TrackingMode::kLeftForLater>(view);
  });
}

// The lines tracked as they come by the copy loop's tracking in its
// reference mode.
SplitState TrackedEveryLine(const std::vector<std::string>& lines) {
  const LineViews views(lines);
  SplitState state;
  state.programNumber = 5;
  state.axisText = {"1.", "2.", "3."};
  Tracking tracking(state);
  for (std::size_t i = 0; i < views.size(); ++i) {
    state.currentLine = views[i].Bytes();
    tracking.Note<TrackingMode::kEveryLine>(views[i]);
  }
  return state;
}

void ExpectSameValues(const SplitState& tracked, const SplitState& lineByLine,
                      const std::string& what) {
  EXPECT_EQ(tracked.programNumber, lineByLine.programNumber) << what;
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    EXPECT_EQ(tracked.axisText[axis], lineByLine.axisText[axis].View())
        << what << ", axis " << axis;
  }
}

void ExpectSameTracking(const std::vector<std::string>& lines, const std::string& what) {
  const SplitState lineByLine = TrackedLineByLine(lines);
  std::size_t noted = 0;
  ExpectSameValues(TrackedLater(lines, noted), lineByLine, what + ", left for later");
  EXPECT_EQ(noted, 0u) << what;
  ExpectSameValues(TrackedEveryLine(lines), lineByLine, what + ", every line");
}

TEST(Tracking, SetsWhatTrackingEveryLineInTurnSets) {
  const std::vector<std::vector<std::string>> runs = {
      {},
      {"N10G01X5.Y6.Z7."},
      {"N10X5.", "N20Y6.", "N30Z7."},
      // A later letter without a value keeps the value of an earlier line.
      {"N10X5.Y6.", "N20X Y=3", "N30G04"},
      // Only a line's first letter counts: X5 here, not X7.
      {"N10X1.", "N20X5X7"},
      {"N10X1.", "N20X X7"},
      // The last "%" decides, even one with no digits after it.
      {"%100", "N10X1.", "%", "N20"},
      {"%100", "N10X1.", "(50%)"},
      {"%100", "%200", "N10"},
      // A comment's "%" or axis letter sets nothing: an earlier line decides.
      {"%100", "N10X1.Z-3.", "(FEED 80%)", "(PASS 3 Z-LEVEL -2.5)"},
      {"%100", "N10X1.", "G01 (X2. %300", "N20(Y3.)Y4."},
  };
  for (const auto& lines : runs) {
    std::string what = "lines";
    for (const std::string& line : lines) what += " \"" + line + '"';
    ExpectSameTracking(lines, what);
  }
}

// Runs of random lines of the bytes tracking looks at, longer than the room
// for lines left for later, so that noting a line also catches up.
TEST(Tracking, AgreesWithTrackingLineByLineOnRandomRuns) {
  std::mt19937 random(11);
  const std::string alphabet = "XYZ%N+-.,/0123456789 G()";
  std::uniform_int_distribution<std::size_t> pickByte(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> pickLength(0, 12);
  std::uniform_int_distribution<std::size_t> pickCount(0, kMaxUntrackedLines + 50);
  for (int run = 0; run < 40; ++run) {
    std::vector<std::string> lines(run < 30 ? pickLength(random) : pickCount(random));
    for (std::string& line : lines) {
      line.resize(pickLength(random));
      for (char& byte : line) byte = alphabet[pickByte(random)];
    }
    ExpectSameTracking(
        lines, "run " + std::to_string(run) + " of " + std::to_string(lines.size()) + " lines");
  }
}

// The catching up is due before the room runs out, not after: the first
// kMaxUntrackedLines lines are taken in when one more is noted.
TEST(Tracking, CatchesUpWhenItsRoomIsFull) {
  std::vector<std::string> lines(kMaxUntrackedLines + 1, "N1G01");
  lines.front() = "N1X9.";
  const LineViews views(lines);
  SplitState state;
  Tracking tracking(state);
  for (std::size_t i = 0; i < kMaxUntrackedLines; ++i) {
    state.currentLine = views[i].Bytes();
    tracking.Note<TrackingMode::kLeftForLater>(views[i]);
  }
  EXPECT_EQ(state.axisText[0], "");
  state.currentLine = views[kMaxUntrackedLines].Bytes();
  tracking.Note<TrackingMode::kLeftForLater>(views[kMaxUntrackedLines]);
  EXPECT_EQ(state.axisText[0], "9.");
  EXPECT_EQ(tracking.NotedLineCount(), 1u);
  EXPECT_EQ(state.currentLine.data(), views[kMaxUntrackedLines].data())
      << "the line being copied is the line it was before the catching up";
}

// The file layer's notice that the views are due is a catching up.
TEST(Tracking, CatchesUpWhenTheViewsAreDue) {
  const LineViews views({"%42", "N1X3.Y4.Z5."});
  SplitState state;
  Tracking tracking(state);
  for (std::size_t i = 0; i < views.size(); ++i) {
    state.currentLine = views[i].Bytes();
    tracking.Note<TrackingMode::kLeftForLater>(views[i]);
  }
  EXPECT_EQ(state.programNumber, 0);
  LineViewKeeper& keeper = tracking;
  keeper.ViewsDue();
  EXPECT_EQ(state.programNumber, 42);
  EXPECT_EQ(state.axisText[2], "5.");
  EXPECT_EQ(tracking.NotedLineCount(), 0u);
}

// Lines laid out as the file layer lays out a block: one after another
// with their line ends between them, which the tracking of a line may read
// past its end. `ends[i]` follows line i.
class LinesInOneRoom {
 public:
  LinesInOneRoom(const std::vector<std::string>& lines, const std::vector<std::string>& ends) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      starts.push_back(room_.size());
      room_ += lines[i] + ends[i];
    }
    room_.append(kLineViewSlack, '%');
    for (std::size_t i = 0; i < lines.size(); ++i) {
      views_.emplace_back(std::string_view(room_).substr(starts[i], lines[i].size()));
    }
  }
  const std::vector<LineView>& Views() const { return views_; }

 private:
  std::string room_;
  std::vector<LineView> views_;
};

// Lines with a "%" in a line, in a comment, between two lines or in none,
// some of them in line ends longer than the slack or in a room of their
// own, give the program number of the lines tracked one by one: a "%"
// outside the lines sets nothing.
TEST(Tracking, FindsTheLastProgramNumberInStretchesOfLines) {
  std::mt19937 random(23);
  const std::string alphabet = "XN%0123456789G(";
  const std::vector<std::string> endings = {"\r", "\r\n", "\r\n\n",
                                            "%",  "",     std::string(kLineViewSlack + 1, '\n')};
  std::uniform_int_distribution<std::size_t> pickByte(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> pickLength(0, 40);
  std::uniform_int_distribution<std::size_t> pickEnd(0, endings.size() - 1);
  std::uniform_int_distribution<int> percentOdds(0, 30);
  const LineViews elsewhere({"%77", "N5"});
  for (int run = 0; run < 300; ++run) {
    std::vector<std::string> lines(1 + pickLength(random));
    std::vector<std::string> ends;
    for (std::string& line : lines) {
      line.resize(pickLength(random));
      for (char& byte : line) {
        byte = alphabet[pickByte(random)];
        if (byte == '%' && percentOdds(random) != 0) byte = 'G';  // "%" stays rare
      }
      ends.push_back(endings[run % 3 == 0 ? pickEnd(random) : 0]);
    }
    const LinesInOneRoom room(lines, ends);
    std::vector<LineView> views = room.Views();
    std::vector<std::string> texts = lines;
    if (run % 4 == 1) {  // a line of another room in the middle
      const std::size_t at = views.size() / 2;
      const std::size_t which = static_cast<std::size_t>(run) % 2;
      views.insert(views.begin() + static_cast<std::ptrdiff_t>(at), elsewhere[which]);
      texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(at),
                   std::string(elsewhere[which].Bytes()));
    }
    SplitState state;
    state.programNumber = 5;  // as TrackedLineByLine starts
    Tracking tracking(state);
    for (const LineView& view : views) {
      state.currentLine = view.Bytes();
      tracking.Note<TrackingMode::kLeftForLater>(view);
    }
    tracking.CatchUp();
    EXPECT_EQ(state.programNumber, TrackedLineByLine(texts).programNumber)
        << "run " << run << " of " << texts.size() << " lines";
  }
}

// A caller that has searched its lines for "%" may say of a line that it
// holds none, or that it may hold one (falsely too, as a search that reads
// past the line may). Over many catchings up, with the lines that hold one
// at the first and last places of a batch among others, the tracking must
// give what tracking line by line gives.
TEST(Tracking, LinesSearchedForAPercentByTheCallerGiveTheLineByLineNumber) {
  std::mt19937 random(29);
  std::uniform_int_distribution<int> odds(0, 99);
  for (int run = 0; run < 30; ++run) {
    std::vector<std::string> lines;
    std::vector<bool> falseAlarm;
    const std::size_t count = 1 + static_cast<std::size_t>(odds(random)) * 40;
    for (std::size_t i = 0; i < count; ++i) {
      const bool batchEdge = i % kMaxUntrackedLines == 0 || i % kMaxUntrackedLines == 1023;
      const int roll = odds(random);
      if ((batchEdge && roll < 50) || roll == 0) {
        lines.push_back("%" + std::to_string(i) + (roll % 2 == 0 ? "" : "(50%)"));
      } else if (roll == 1) {
        lines.push_back("(FEED 80%)X" + std::to_string(i));
      } else {
        lines.push_back("N" + std::to_string(i) + "X" + std::to_string(i % 7));
      }
      falseAlarm.push_back(odds(random) < 3);
    }
    std::size_t noted = 0;
    const SplitState state =
        TrackedLaterBy(lines, noted, [&](Tracking& tracking, LineView view, std::size_t i) {
          const bool holdsPercent = lines[i].find('%') != std::string::npos;
          tracking.NoteSearched(view, holdsPercent || falseAlarm[i]);
        });
    ExpectSameValues(state, TrackedLineByLine(lines), "run " + std::to_string(run));
    EXPECT_EQ(noted, 0u) << "run " << run;
  }
}

}  // namespace
