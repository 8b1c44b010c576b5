// The console of the run: a 25-row screen of code page 866 cells with a
// cursor, and a keyboard from which one line is typed at a time.
#pragma once

#include <string_view>

#include "numtext/extended.h"
#include "numtext/text.h"
#include "run_control/run_time_error.h"

class KeySource;    // console/key_source.h
class ScreenModel;  // console/screen_model.h
class ScreenView;   // console/screen_view.h: shows the model somewhere (a terminal)

class Console {
 public:
  // Operations every dialogue of the system is made of. PrintText and
  // PrintNumber raise RunHalted(130) instead of printing when a break is
  // pending (stop_request::breakPending).
  virtual ~Console() = default;
  virtual void ClearScreen() = 0;
  virtual void MoveCursor(int row, int column, FailPlace where) = 0;  // error 5 off screen
  virtual void PrintText(std::string_view text) = 0;
  virtual void PrintNumber(Extended x, FailPlace where) = 0;  // error 6 for inf/NaN
  virtual void EndPrintLine() = 0;
  virtual void InputLine(std::string_view prompt, bool questionMark, bool endLine) = 0;
  virtual Text ReadTextField() = 0;
  virtual Extended ReadNumberField() = 0;
};
