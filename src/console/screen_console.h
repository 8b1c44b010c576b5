// The console of the run on the screen model: printing under the row-overflow
// rule, the break check of the print operations, and line input with its
// editing keys and field parsing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_source.h"
#include "console/screen_model.h"
#include "console/screen_view.h"

class ScreenConsole : public Console {
 public:
  // Prints into `screen`, takes keys from `keys`; `view`, when given, is told
  // to show the screen after every operation that changed it. All three must
  // outlive the console.
  ScreenConsole(ScreenModel& screen, KeySource& keys, ScreenView* view = nullptr);

  // Blanks the whole screen, cursor to row 1, column 1.
  void ClearScreen() override;
  // Row 1..25, column 1..screenWidth; otherwise run-time error 5 at `where`
  // and the cursor stays.
  void MoveCursor(int row, int column, FailPlace where) override;
  // Raises RunHalted(130) when a break is pending (see BreakCheck); else
  // starts a new row first when the text does not fit into the rest of the
  // current one (even at column 1), then writes it.
  void PrintText(std::string_view text) override;
  // PrintText of NumberToPaddedText(x): error 6 at `where` for inf/NaN.
  void PrintNumber(Extended x, FailPlace where) override;
  // Column 1 of the next row, scrolling at the bottom.
  void EndPrintLine() override;
  // Writes the prompt (and "? " when asked) without the overflow rule or the
  // break check, lets the user type and edit one line of at most 255
  // characters 32..126 ended by Enter, and fills the typed line; then
  // EndPrintLine when endLine. The cursor is visible only while keys are awaited.
  void InputLine(std::string_view prompt, bool questionMark, bool endLine) override;
  // The next text field of the typed line: leading blanks skipped, then a
  // quoted text or everything up to a comma, which is consumed.
  Text ReadTextField() override;
  // The next numeric field of the typed line: the number at its start after
  // blanks (0 when there is none), then blanks and one comma consumed.
  Extended ReadNumberField() override;

  // Writes at the cursor without the overflow rule and without the break
  // check, as the error report and the start-up messages are written.
  void WriteCharacters(std::string_view text);

  // The line last typed, and what the field operations have not consumed.
  std::string_view typedLine() const { return typedLine_; }
  std::string_view fieldsLeft() const {
    return std::string_view(typedLine_).substr(fieldPosition_);
  }

 private:
  void BreakCheck();
  void PrintUnderOverflowRule(std::string_view text);
  void EraseLastTypedCharacter();
  void SkipBlanks();
  void Show();

  ScreenModel& screen_;
  KeySource& keys_;
  ScreenView* view_;
  std::string typedLine_;          // the characters of the line last typed
  std::size_t fieldPosition_ = 0;  // index of the next character a field operation examines
};
