// Where the tool is, followed through the words of a program: exact
// decimals, G91 sums, the return plane of drilling cycles, and the moves
// after which the program coordinates no longer say where it is.
#include "gcode/tool_position.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gcode::ExactDecimal;

TEST(ExactDecimalTest, ReadsTheValueTheTextWrites) {
  const struct {
    std::string_view text;
    std::string value;  // "" for no value
  } cases[] = {
      {"5.", "5"},
      {"-45.", "-45"},
      {"+.5", "0.5"},
      {"0.30", "0.3"},
      {"-0.", "0"},
      {"12.3456789012", ""},  // a tenth digit that is not 0
      {"-5.000000000000000000", "-5"},
      {"9223372037", ""},  // beyond what is held
      {"9223372036.854775807", "9223372036.854775807"},
      {".", ""},
      {"", ""},
      {"5.,3", ""},
      {"1E2", ""},
  };
  for (const auto& row : cases) {
    const std::optional<ExactDecimal> value = ExactDecimal::FromText(row.text);
    EXPECT_EQ(value ? value->Text() : "", row.value) << row.text;
  }
}

TEST(ExactDecimalTest, SumsWithoutRounding) {
  const auto value = [](std::string_view text) { return *ExactDecimal::FromText(text); };
  EXPECT_EQ(value("0.1").Plus(value("0.2")), value("0.3"));
  EXPECT_EQ(value("-0.000000001").Plus(value("0.000000001"))->Text(), "0");
  EXPECT_EQ(value("9223372035").Plus(value("9223372035")), std::nullopt);
  EXPECT_LT(value("-45"), value("5"));
}

struct PositionCase {
  std::string name;
  std::vector<std::string> lines;
  std::string expected;  // "X.. Y.. Z..", an unknown axis as "X?"
};

std::string PlaceAfter(const std::vector<std::string>& lines) {
  gcode::ModalState state = gcode::DefaultStartState();
  gcode::ToolPosition position;
  gcode::Block block;
  std::uint64_t number = 0;
  for (const std::string& line : lines) {
    gcode::ReadBlock(line, block);
    const gcode::BlockEffect effect = gcode::ApplyBlock(state, block, ++number);
    position.Note(block, state, effect, number);
  }
  std::string place;
  for (std::size_t i = 0; i < gcode::kPositionAxes; ++i) {
    const gcode::AxisPlace& axis = position.Axis(i);
    place += (i == 0 ? "" : " ") + std::string(1, gcode::kPositionLetters[i]) +
             (axis.Known() ? axis.Value().Text() : "?");
  }
  return place;
}

TEST(ToolPositionTest, FollowsTheWordsOfTheProgram) {
  const std::vector<PositionCase> cases = {
      {"nothing moved yet", {"G90"}, "X? Y? Z?"},
      {"absolute", {"G00X1.Y2.Z3."}, "X1 Y2 Z3"},
      {"G91 sums", {"G00X0.Y0.Z50.", "G91G00X20.Y20.", "G00Z-45.", "G90", "G00X40."}, "X40 Y20 Z5"},
      {"G91 from a place not yet read", {"G00X1.5Y2.Z3.", "G91G00X1.Y-1."}, "X2.5 Y1 Z3"},
      {"G91 from nowhere", {"G91G00X5.", "G90G00Y1."}, "X? Y1 Z?"},
      {"a comment moves nothing", {"G00X1.Y1.Z1.(X9. Z-9.)"}, "X1 Y1 Z1"},
      {"an arc ends at its words", {"G00X0.Y0.Z0.", "G02X10.Y0.I5.J0.F100"}, "X10 Y0 Z0"},
      {"cycle returns to its start", {"G00X0.Y0.Z5.", "G81X1.Y1.Z-5.R2.F80", "X2."}, "X2 Y1 Z5"},
      {"G98 returns to the start", {"G00X0.Y0.Z5.", "G98G81X1.Y1.Z-5.R2.F80", "G80"}, "X1 Y1 Z5"},
      {"G99 returns to R", {"G00X0.Y0.Z5.", "G99G81X1.Y1.Z-5.R2.F80", "G80"}, "X1 Y1 Z2"},
      {"G99 keeps the R of the cycle",
       {"G00X0.Y0.Z9.", "G99G81X1.Y1.Z-5.R3.F80", "X2.", "G80"},
       "X2 Y1 Z3"},
      {"G91 cycle", {"G00X0.Y0.Z5.", "G91G81X1.Y1.Z-5.R2.F80", "G80G90"}, "X1 Y1 Z?"},
      {"machine coordinates", {"G00X1.Y1.Z1.", "G52Z0."}, "X1 Y1 Z?"},
      {"reference return", {"G00X1.Y1.Z1.", "G28X0.Y0."}, "X? Y? Z1"},
      {"absolute again", {"G00X1.Y1.Z1.", "G52Z0.", "G00Z7."}, "X1 Y1 Z7"},
      {"origin shift", {"G00X1.Y1.Z1.", "G59X10."}, "X? Y1 Z1"},
      {"datum shift switched", {"G00X1.Y1.Z1.", "G54", "G00X2."}, "X2 Y? Z?"},
      {"preset", {"G00X1.Y1.Z1.", "G92X0.Y0."}, "X0 Y0 Z1"},
      {"speed limit is no preset", {"G00X1.Y1.Z1.", "G92S3000"}, "X1 Y1 Z1"},
      {"too many digits", {"G00X1.Y1.Z1.", "G00X0.0000000001"}, "X? Y1 Z1"},
  };
  for (const PositionCase& row : cases) EXPECT_EQ(PlaceAfter(row.lines), row.expected) << row.name;
}

// A short place is known without being read; it must be known, and at the
// value, exactly when the text read says so, beside the longer texts that
// are read at once.
TEST(ToolPositionTest, APlaceIsKnownExactlyWhenItsTextIsHeld) {
  int compared = 0;
  for (const std::string_view sign : {"", "-", "+"}) {
    for (std::size_t whole = 0; whole <= 11; ++whole) {
      for (int fraction = -1; fraction <= 11; ++fraction) {  // -1: no point
        if (whole == 0 && fraction <= 0) continue;           // no digit
        std::string text(sign);
        text += std::string(whole, '9');
        if (fraction >= 0) text += "." + std::string(static_cast<std::size_t>(fraction), '7');
        if (text.size() > 12) continue;
        const std::optional<ExactDecimal> read = ExactDecimal::FromText(text);
        EXPECT_EQ(PlaceAfter({"G00X" + text}), "X" + (read ? read->Text() : "?") + " Y? Z?")
            << text;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 200);
}

}  // namespace
