// Shows the screen model on the terminal of standard output, at its top-left
// corner, with ANSI/VT100 sequences. Each change is one frame composed in one
// buffer and written at once, with the cursor hidden while it is drawn.
#pragma once

#include <string>

#include "console/cell_encoding.h"
#include "console/screen_model.h"
#include "console/screen_view.h"

class TerminalView : public ScreenView {
 public:
  // Writes the cells in `encoding`, the terminal's character set.
  explicit TerminalView(CellEncoding encoding = Utf8CellEncoding());

  // Draws the rows that differ from what the terminal shows (all of them the
  // first time, and after a redraw request of signals.h), then places the
  // cursor and shows it when the model's cursor is visible.
  void Show(const ScreenModel& screen) override;
  // Draws the screen last shown again in full: the terminal's contents are
  // no longer known (the process was continued, the terminal was resized).
  void Redraw();

 private:
  CellEncoding encoding_;
  const ScreenModel* lastScreen_ = nullptr;
  ScreenSnapshot shownRows_;  // the rows as the terminal shows them now
  bool contentsKnown_ = false;
};

// The bytes of one frame that turn a terminal showing `shownRows` into one
// showing `screen`; shownRows == nullptr means its contents are unknown, so
// the whole terminal is cleared and every row drawn. The cells are written
// in `encoding`.
std::string ComposeFrame(const ScreenModel& screen, const ScreenSnapshot* shownRows,
                         const CellEncoding& encoding = Utf8CellEncoding());
