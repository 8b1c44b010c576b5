// The state and the tool's place followed through the block's look-up by
// letter, against the same followed word by word in the order written, over
// random programs whose words repeat letters, mix codes with moves and
// switch between the modes where the order of the words could matter.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "gcode/block_reader.h"
#include "gcode/modal_state.h"
#include "gcode/tool_position.h"
#include "textfile/line_view.h"
#include "textfile/seeded_random.h"

namespace {

std::string SettingText(const gcode::CodeSetting& setting) {
  return std::to_string(setting.code) + "@" + std::to_string(setting.line) + " ";
}

std::string SettingText(const gcode::ValueSetting& setting) {
  return (setting.set ? std::string(setting.text.View()) : std::string("-")) + "@" +
         std::to_string(setting.line) + " ";
}

std::string PlaceText(const gcode::AxisPlace& place) {
  return (place.Known() ? place.Value().Text()
                        : "?" + std::to_string(static_cast<int>(place.Cause()))) +
         "@" + std::to_string(place.Line()) + " ";
}

// Everything the state, the block's effect and the tool's place hold.
std::string Describe(const gcode::ModalState& s, const gcode::BlockEffect& e,
                     const gcode::ToolPosition& position) {
  std::string text;
  for (const gcode::CodeSetting* setting :
       {&s.motion, &s.cycle, &s.distance, &s.units, &s.plane, &s.compensation, &s.feedMode,
        &s.spindle, &s.coolant, &s.workOffset}) {
    text += SettingText(*setting);
  }
  for (const gcode::ValueSetting* setting :
       {&s.tool, &s.selectedTool, &s.corrector, &s.speed, &s.feed}) {
    text += SettingText(*setting);
  }
  for (std::size_t i = 0; i < s.extraAxes.at.size(); ++i) {
    text += std::to_string(s.extraAxes.first[i]) + "/" + std::to_string(s.extraAxes.at[i]) + "@" +
            std::to_string(s.extraAxes.movedLine[i]) + " ";
  }
  text += std::to_string(s.extraAxes.seen) + "," + std::to_string(s.extraAxes.away) + "," +
          std::string(1, s.extraAxis ? s.extraAxis : '-') + std::to_string(s.extraAxisLine) + " ";
  text += std::to_string(s.position.x.Value()) + "," + std::to_string(s.position.y.Value()) + "," +
          std::to_string(s.position.z.Value()) + (s.position.zKnown ? "k " : "u ");
  text += std::to_string(s.lastMotionKind) + (s.lastMotionSideways ? "s@" : "d@") +
          std::to_string(s.lastMotionLine) + " tc@" + std::to_string(s.toolChangeLine) + " | ";
  for (const bool flag : {e.moves, e.feeds, e.arc, e.cycle, e.motionWord, e.planeWord, e.feedWord,
                          e.toolChange, e.spindleStart, e.unreadWord}) {
    text += flag ? '1' : '0';
  }
  text += " " + std::to_string(e.flowCode) + " " + std::to_string(e.gCodes[0]) + "," +
          std::to_string(e.gCodes[1]) + " " + std::to_string(e.retractCode) + " | ";
  for (std::size_t i = 0; i < gcode::kPositionAxes; ++i) text += PlaceText(position.Axis(i));
  return text;
}

TEST(LetterLookupTest, FollowsBlocksAsTheWordsInOrderDo) {
  // Words that change modes the axis words are read under, words of each
  // group, extra axes, unread addresses, and plain moves.
  constexpr std::string_view kWords[] = {
      "G00", "G01",  "G02",  "G90",  "G91",   "G81",  "G80",          "G98",           "G99",
      "G92", "G59",  "G52",  "G28",  "G54",   "G53",  "G17",          "G18",           "G70",
      "G95", "G43",  "M03",  "M05",  "M06",   "M08",  "M02",          "M30",           "T3",
      "T12", "D1",   "D2",   "S800", "S1200", "F100", "F2.5",         "X1.5",          "X-20",
      "Y3.", "Y.25", "Z-4.", "Z50",  "R2.",   "R-1",  "I4",           "J-2",           "A10",
      "A0",  "B5",   "C-3",  "H1",   "P2",    "N10",  "X0.000000001", "Z1234567890.5", "G77",
      "E1"};
  SeededRandom next(0x243f6a8885a308d3ULL);
  for (int program = 0; program < 400; ++program) {
    gcode::ModalState fast = gcode::DefaultStartState();
    gcode::ModalState reference = gcode::DefaultStartState();
    gcode::ModalState inPlace = gcode::DefaultStartState();
    gcode::ToolPosition fastPlace;
    gcode::ToolPosition referencePlace;
    gcode::ToolPosition inPlacePlace;
    for (std::uint64_t line = 1; line <= 60; ++line) {
      std::string text;
      const std::size_t words = next() % 7;
      for (std::size_t i = 0; i < words; ++i) text += kWords[next() % std::size(kWords)];
      gcode::Block block;
      gcode::ReadBlock(text, block);
      const gcode::BlockEffect fastEffect = gcode::ApplyBlock(fast, block, line);
      fastPlace.Note(block, fast, fastEffect, line);
      // The same line read where it lies in a file's block, with room after
      // it that holds digits, which a text copied past its end would take.
      std::string roomy = text + std::string(kLineViewSlack, '7');
      gcode::Block inPlaceBlock;
      gcode::ReadBlockReadingPast(LineView(std::string_view(roomy).substr(0, text.size())),
                                  inPlaceBlock);
      const gcode::BlockEffect inPlaceEffect = gcode::ApplyBlock(inPlace, inPlaceBlock, line);
      inPlacePlace.Note(inPlaceBlock, inPlace, inPlaceEffect, line);
      const gcode::BlockEffect referenceEffect =
          gcode::ApplyBlockWordByWord(reference, block, line);
      // A block that says every letter comes twice is followed word by word.
      gcode::Block everyLetterTwice;
      gcode::ReadBlock(text, everyLetterTwice);
      everyLetterTwice.repeated = ~std::uint32_t{0};
      referencePlace.Note(everyLetterTwice, reference, referenceEffect, line);
      const std::string expected = Describe(reference, referenceEffect, referencePlace);
      ASSERT_EQ(Describe(fast, fastEffect, fastPlace), expected)
          << "program " << program << ", line " << line << ": " << text;
      ASSERT_EQ(Describe(inPlace, inPlaceEffect, inPlacePlace), expected)
          << "read in place: program " << program << ", line " << line << ": " << text;
    }
  }
}

TEST(LetterLookupTest, FindsTheFirstWordOfALetter) {
  gcode::Block block;
  gcode::ReadBlock("N10 G00 X1 G91 X2 (Y9) Z3", block);
  ASSERT_NE(block.Find('X'), nullptr);
  EXPECT_EQ(block.Find('X')->text, "1");
  EXPECT_EQ(block.Find('G')->text, "00");
  EXPECT_EQ(block.Find('Y'), nullptr);
  EXPECT_EQ(block.repeated, gcode::LetterBit('G') | gcode::LetterBit('X'));
  // The same words read by the fast reading of word-only lines.
  gcode::ReadBlock("N10G00X1G91X2Z3", block);
  EXPECT_TRUE(block.wordsOnly);
  EXPECT_EQ(block.Find('X')->text, "1");
  EXPECT_EQ(block.Find('Z')->text, "3");
  EXPECT_FALSE(block.Has('Y'));
  gcode::ReadBlock("", block);
  EXPECT_EQ(block.letters, 0u);
}

}  // namespace
