// Escape sequences of a frame:
//   ESC [ ? 25 l      hide the cursor (first in every frame)
//   ESC [ 0;37;40 m   light grey on black, the one colour of every cell
//   ESC [ 2 J         blank the whole terminal (a frame over unknown contents)
//   ESC [ r ; c H     move to row r, column c (1-based, like the model)
//   ESC [ ? 25 h      show the cursor (last, when the model's cursor is visible)
// Rows are written as their code page 866 cells in the terminal's character
// set (UTF-8 unless the locale names another), screenWidth characters each,
// so a row always overwrites all of its old cells.
#include "console/terminal_view.h"

#include <utility>

#include "console/signals.h"
#include "console/terminal.h"

namespace {

void AppendCursorMove(std::string& frame, int row, int column) {
  frame += "\x1b[";
  frame += std::to_string(row);
  frame += ';';
  frame += std::to_string(column);
  frame += 'H';
}

}  // namespace

std::string ComposeFrame(const ScreenModel& screen, const ScreenSnapshot* shownRows,
                         const CellEncoding& encoding) {
  // The colour is set in every frame, so a frame after a suspend, during
  // which the shell may have changed it, still draws light grey on black.
  std::string frame = "\x1b[?25l\x1b[0;37;40m";
  if (shownRows == nullptr) frame += "\x1b[2J";
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::string_view cells = screen.RowBytes(row);
    if (shownRows != nullptr && (*shownRows)[row - 1] == cells) continue;
    AppendCursorMove(frame, row, 1);
    AppendEncodedCells(frame, cells, encoding);
  }
  AppendCursorMove(frame, screen.cursorRow(), screen.cursorColumn());
  if (screen.cursorVisible()) frame += "\x1b[?25h";
  return frame;
}

TerminalView::TerminalView(CellEncoding encoding) : encoding_(std::move(encoding)) {}

void TerminalView::Show(const ScreenModel& screen) {
  if (signals::TakeRedrawRequest()) contentsKnown_ = false;
  lastScreen_ = &screen;
  // Hidden while the frame is written, whatever it leaves: a suspend in the
  // middle must still give the cursor back.
  terminal::NoteCursorHidden(true);
  terminal::WriteOutput(ComposeFrame(screen, contentsKnown_ ? &shownRows_ : nullptr, encoding_));
  terminal::NoteCursorHidden(!screen.cursorVisible());
  shownRows_ = screen.Snapshot();
  contentsKnown_ = true;
}

void TerminalView::Redraw() {
  contentsKnown_ = false;
  if (lastScreen_ != nullptr) Show(*lastScreen_);
}
