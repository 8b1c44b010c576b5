#include "console/screen_console.h"

#include <algorithm>

#include "numtext/number_to_text.h"
#include "numtext/text_to_number.h"
#include "run_control/stop_request.h"

namespace {

constexpr std::size_t kMaxTypedLength = 255;
constexpr Key kFirstTypableKey = 32;
constexpr Key kLastTypableKey = 126;

// Tab and line feed cannot be typed, but the field rules count them as blanks.
bool IsFieldBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

void StartNextRow(ScreenModel& screen) {
  screen.PlaceCursor(screen.cursorRow(), 1);
  screen.AdvanceRow();
}

}  // namespace

ScreenConsole::ScreenConsole(ScreenModel& screen, KeySource& keys, ScreenView* view)
    : screen_(screen), keys_(keys), view_(view) {}

void ScreenConsole::Show() {
  if (view_ != nullptr) view_->Show(screen_);
}

void ScreenConsole::ClearScreen() {
  screen_.ClearScreen();
  Show();
}

void ScreenConsole::MoveCursor(int row, int column, FailPlace where) {
  if (!screen_.HoldsPosition(row, column)) RaiseRunTimeError(error::kIllegalFunctionCall, where);
  screen_.PlaceCursor(row, column);
  Show();
}

// The only place a pending break takes effect, so that a break during an entry
// or a file pass ends the run at its next visible output, never in the middle
// of a step. Keys typed after the break must not reach anything.
void ScreenConsole::BreakCheck() {
  if (stop_request::breakPending == 0) return;
  stop_request::breakPending = 0;
  keys_.DiscardWaitingKeys();
  throw RunHalted(stop_request::kBreakExitStatus);
}

void ScreenConsole::PrintUnderOverflowRule(std::string_view text) {
  // Counted in size_t: a Text may be up to 32767 bytes long.
  const auto columnsUsed = static_cast<std::size_t>(screen_.cursorColumn() - 1);
  if (columnsUsed + text.size() > static_cast<std::size_t>(screen_.screenWidth())) {
    StartNextRow(screen_);
  }
  screen_.WriteCharacters(text);
  Show();
}

void ScreenConsole::PrintText(std::string_view text) {
  BreakCheck();
  PrintUnderOverflowRule(text);
}

void ScreenConsole::PrintNumber(Extended x, FailPlace where) {
  BreakCheck();
  PrintUnderOverflowRule(NumberToPaddedText(x, where));
}

void ScreenConsole::EndPrintLine() {
  StartNextRow(screen_);
  Show();
}

void ScreenConsole::WriteCharacters(std::string_view text) {
  screen_.WriteCharacters(text);
  Show();
}

void ScreenConsole::EraseLastTypedCharacter() {
  typedLine_.pop_back();
  screen_.MoveCursorLeft();
  screen_.WriteCharacters(" ");
  screen_.MoveCursorLeft();
}

void ScreenConsole::InputLine(std::string_view prompt, bool questionMark, bool endLine) {
  screen_.WriteCharacters(prompt);
  if (questionMark) screen_.WriteCharacters("? ");
  typedLine_.clear();
  fieldPosition_ = 0;
  screen_.SetCursorVisible(true);
  Show();

  for (;;) {
    const Key key = keys_.NextKey();
    if (key == kKeyEnter || key == kKeyEndOfInput) break;
    if (key == kKeyBackspace || key == kKeyLeft) {
      if (typedLine_.empty()) continue;
      EraseLastTypedCharacter();
    } else if (key == kKeyEscape) {
      if (typedLine_.empty()) continue;
      while (!typedLine_.empty()) EraseLastTypedCharacter();
    } else if (key >= kFirstTypableKey && key <= kLastTypableKey) {
      // A full line drops the key silently: nothing is stored or echoed.
      if (typedLine_.size() >= kMaxTypedLength) continue;
      const char character = static_cast<char>(key);
      typedLine_.push_back(character);
      screen_.WriteCharacters(std::string_view(&character, 1));
    } else {
      continue;  // control codes, codes 127..255 and the other extended keys
    }
    Show();
  }

  screen_.SetCursorVisible(false);
  if (endLine) StartNextRow(screen_);
  Show();
}

void ScreenConsole::SkipBlanks() {
  while (fieldPosition_ < typedLine_.size() && IsFieldBlank(typedLine_[fieldPosition_])) {
    ++fieldPosition_;
  }
}

Text ScreenConsole::ReadTextField() {
  SkipBlanks();
  const std::string_view rest = fieldsLeft();
  Text field;
  if (!rest.empty() && rest.front() == '"') {
    const std::size_t closingQuote = rest.find('"', 1);
    if (closingQuote == std::string_view::npos) {
      field = Text(rest.substr(1));
      fieldPosition_ = typedLine_.size();
    } else {
      field = Text(rest.substr(1, closingQuote - 1));
      fieldPosition_ += closingQuote + 1;
      SkipBlanks();
    }
  } else {
    const std::size_t length = std::min(rest.find(','), rest.size());
    field = Text(rest.substr(0, length));
    fieldPosition_ += length;
  }
  if (fieldPosition_ < typedLine_.size() && typedLine_[fieldPosition_] == ',') ++fieldPosition_;
  return field;
}

Extended ScreenConsole::ReadNumberField() {
  SkipBlanks();
  const NumberScan scan = TextToNumber(fieldsLeft());
  fieldPosition_ += std::min(scan.taken, typedLine_.size() - fieldPosition_);
  SkipBlanks();
  if (fieldPosition_ < typedLine_.size() && typedLine_[fieldPosition_] == ',') {
    ++fieldPosition_;
    SkipBlanks();
  }
  return scan.value;
}
