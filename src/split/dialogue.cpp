/*
 * Prints the fixed Russian texts of a run at set rows and columns, and takes the operator's two
 * typed answers into run.state. The texts are UTF-8 constants measured at compile time in
 * characters, and each is converted to code page 866 just before it is printed.
 * ShowTitleAndReadName clears the screen, so it has to come before the functions that add rows
 * below the title. ShowCountAndReadLimit needs inputLineCount to be set, and AnnounceClosedPart
 * needs partSuffix to name the closed part still.
 */
#include "split/dialogue.h"

#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "console/cp866.h"
#include "console/release.h"
#include "numtext/number_conversions.h"
#include "split/fail_places.h"

namespace {

// One text of the dialogue at its place on the screen. The text is written
// here in UTF-8 and shown in code page 866, one byte per character; length is
// its count of characters, checked below.
struct ScreenText {
  int row;
  int column;
  std::string_view utf8;
  std::size_t length;
};

// 12 blanks and 42 further characters make 54. The 37 Cyrillic letters take two bytes each, so
// utf8.size() is 91 and cannot serve as the length.
constexpr ScreenText kTitleLine{6, 5, "            Разделение управляющей программы на части.", 54};
constexpr ScreenText kEditionLine{8, 5, "                       версия для NUM-750", 41};
constexpr ScreenText kNamePrompt{10, 5, "              Введи Имя файла (*.*) >  ", 39};
constexpr ScreenText kLineCountLead{12, 5, "              В файле ", 22};
constexpr ScreenText kLimitPrompt{13, 5, "            Введи MAX кол-во строк в одном файле   ", 51};
// The suffix is joined straight after the final dot, so part 1 reads "NUM_____.1--".
constexpr ScreenText kClosedPartLead{14, 23, "..Создан файл  NUM_____.", 24};
constexpr ScreenText kClosingLine{12, 30, "  Гуляй...       !!!", 20};

// Printed on the line-count row right after the number.
constexpr std::string_view kLineCountTail = " строк";

// The notice line on row 7: 15 blanks, then the release, padded with blanks
// at its end to 52 characters.
constexpr int kNoticeRow = 7;
constexpr int kNoticeColumn = 5;
// The two leads take 31 and 4 characters, which leaves 17 for the version and the date together.
constexpr std::size_t kNoticeLength = 52;
constexpr std::string_view kNoticeLead = "               ncsplit, версия ";
constexpr std::string_view kNoticeDateLead = " от ";

// Shown one row each from row 16, column 5, when a thousandth part would be
// needed. Each fits a 40-column screen.
constexpr int kPartLimitRow = 16;
constexpr int kPartLimitColumn = 5;
constexpr std::string_view kPartLimitLines[] = {
    "Разделение остановлено:",
    "нужна 1000-я часть, а имён",
    "частей хватает только на 999.",
    "Части с 1 по 999 записаны целиком,",
    "остаток, если он есть, не записан.",
};

// Characters of a UTF-8 text: every byte but the continuation bytes.
constexpr std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char byte : utf8) {
    // A continuation byte has the form 10xxxxxx, so the mask leaves 0x80. The letter "Р" is D0 A0:
    // D0 is counted, A0 is skipped, and the result is 1.
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
  }
  return count;
}

constexpr bool HasItsLength(const ScreenText& text) {
  return CharacterCount(text.utf8) == text.length;
}

static_assert(HasItsLength(kTitleLine) && HasItsLength(kEditionLine) && HasItsLength(kNamePrompt) &&
              HasItsLength(kLineCountLead) && HasItsLength(kLimitPrompt) &&
              HasItsLength(kClosedPartLead) && HasItsLength(kClosingLine));
// Holds the title's indent at exactly 12 blanks. A blank is one byte, so byte 12 is also where the
// thirteenth character starts.
static_assert(CharacterCount(kTitleLine.utf8.substr(0, 12)) == 12 &&
              kTitleLine.utf8.substr(0, 12).find_first_not_of(' ') == std::string_view::npos &&
              kTitleLine.utf8[12] != ' ');
// Without this check a longer release would be cut at its end by the resize in NoticeLine.
static_assert(CharacterCount(kNoticeLead) + kReleaseVersion.size() +
                      CharacterCount(kNoticeDateLead) + kReleaseDate.size() <=
                  kNoticeLength,
              "the release does not fit the notice line");

constexpr bool FitsFortyColumns(std::string_view utf8) {
  // Text from column 5 has 4 columns before it, so 36 characters are the most that fit. The
  // longest lines here have 34 and end in column 38.
  return kPartLimitColumn - 1 + CharacterCount(utf8) <= 40;
}
static_assert([] {
  for (const std::string_view line : kPartLimitLines) {
    if (!FitsFortyColumns(line)) return false;
  }
  return true;
}());

void MoveTo(Console& console, const ScreenText& text, FailPlace where) {
  console.MoveCursor(text.row, text.column, where);
}

Text NoticeLine() {
  Text notice = JoinText(
      {Cp866FromUtf8(kNoticeLead), kReleaseVersion, Cp866FromUtf8(kNoticeDateLead), kReleaseDate},
      fail_place::kNoticeJoin);
  // Only ever pads, since the static_assert above keeps the joined text within 52 characters.
  notice.resize(kNoticeLength, ' ');
  return notice;
}

}  // namespace

void ShowTitleAndReadName(SplitRun& run) {
  Console& console = run.console;
  console.ClearScreen();

  // All rows are built before the first is printed, so a failure while joining the notice leaves
  // no half-drawn title.
  const struct {
    int row;
    int column;
    Text text;
  } titleBlock[] = {
      {kTitleLine.row, kTitleLine.column, Cp866FromUtf8(kTitleLine.utf8)},
      {kNoticeRow, kNoticeColumn, NoticeLine()},
      {kEditionLine.row, kEditionLine.column, Cp866FromUtf8(kEditionLine.utf8)},
  };
  for (const auto& line : titleBlock) {
    console.MoveCursor(line.row, line.column, fail_place::kTitleBlockCursor);
    console.PrintText(line.text);
    console.EndPrintLine();
  }

  MoveTo(console, kNamePrompt, fail_place::kNamePromptCursor);
  console.PrintText(Cp866FromUtf8(kNamePrompt.utf8));
  // The line has to be taken in first; ReadTextField then gets its field from it.
  console.InputLine("", false, true);
  run.state.inputFileName = console.ReadTextField();
}

void ShowCountAndReadLimit(SplitRun& run) {
  Console& console = run.console;
  SplitState& state = run.state;

  MoveTo(console, kLineCountLead, fail_place::kLineCountCursor);
  console.PrintText(Cp866FromUtf8(kLineCountLead.utf8));
  // The count is widened before 1 is added, so the sum is formed in Extended and not in the
  // count's own type. A count of 41 shows as 42.
  console.PrintNumber(static_cast<Extended>(state.inputLineCount) + 1, fail_place::kLineCountPrint);
  console.PrintText(Cp866FromUtf8(kLineCountTail));
  console.EndPrintLine();

  MoveTo(console, kLimitPrompt, fail_place::kLimitPromptCursor);
  console.PrintText(Cp866FromUtf8(kLimitPrompt.utf8));
  console.InputLine("", false, true);
  // Storing the typed number first gives a value out of range its own fail place, and the floor is
  // then taken of the stored value. An entry of 100.7 becomes 100, then 95; an entry of 3 becomes
  // -2.
  state.maxBlock = StoreNumber(console.ReadNumberField(), fail_place::kLimitStore);
  state.maxBlock =
      StoreNumber(FloorNumber(state.maxBlock) - kLimitLessMaxBlock, fail_place::kLimitFloorStore);
}

void AnnounceClosedPart(SplitRun& run) {
  MoveTo(run.console, kClosedPartLead, fail_place::kAnnounceCursor);
  run.console.PrintText(JoinText({Cp866FromUtf8(kClosedPartLead.utf8), run.state.partSuffix},
                                 fail_place::kAnnounceJoin));
  run.console.EndPrintLine();
}

void ShowClosingScreen(SplitRun& run) {
  // Row 12 may still hold the line count, which the closing text would otherwise overwrite only in
  // part.
  run.console.ClearScreen();
  MoveTo(run.console, kClosingLine, fail_place::kClosingCursor);
  run.console.PrintText(Cp866FromUtf8(kClosingLine.utf8));
  run.console.EndPrintLine();
}

void ShowPartLimitReached(SplitRun& run) {
  int row = kPartLimitRow;
  for (const std::string_view line : kPartLimitLines) {
    // The five lines take rows 16 to 20. The screen is not cleared, so the last announcement on
    // row 14 stays in view.
    run.console.MoveCursor(row++, kPartLimitColumn, fail_place::kPartLimitCursor);
    run.console.PrintText(Cp866FromUtf8(line));
    run.console.EndPrintLine();
  }
}
