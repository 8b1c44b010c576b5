// Something that shows the screen model to the user (the terminal renderer).
#pragma once

class ScreenModel;

class ScreenView {
 public:
  virtual ~ScreenView() = default;
  // Brings what the user sees up to date with `screen`: every cell, the
  // cursor position and whether the cursor is visible.
  virtual void Show(const ScreenModel& screen) = 0;
};
