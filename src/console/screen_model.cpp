/*
 * Keeps the screen as one flat string of bytes, row after row, with a cursor shared by the writing
 * and moving methods. Character writes and reads go through CellIndex, which throws outside the
 * grid. A write that fills a row hands over to AdvanceRow, which scrolls from row 24 on.
 */
#include "console/screen_model.h"

#include <algorithm>
#include <stdexcept>

namespace {
constexpr char kBlank = ' ';
}  // namespace

ScreenModel::ScreenModel(int screenWidth) : screenWidth_(screenWidth) {
  if (screenWidth != 80 && screenWidth != 40) {
    throw std::invalid_argument("the screen is 80 or 40 columns wide");
  }
  cells_.assign(static_cast<std::size_t>(kScreenRows * screenWidth_), kBlank);
}

bool ScreenModel::HoldsPosition(int row, int column) const {
  return row >= 1 && row <= kScreenRows && column >= 1 && column <= screenWidth_;
}

// With 80 columns, row 2, column 1 is offset 80, and row 25, column 80 is the last, 1999.
std::size_t ScreenModel::CellIndex(int row, int column) const {
  if (!HoldsPosition(row, column)) throw std::out_of_range("no such cell on the screen");
  return static_cast<std::size_t>((row - 1) * screenWidth_ + (column - 1));
}

char ScreenModel::cell(int row, int column) const { return cells_[CellIndex(row, column)]; }

// The view points into cells_, so later writes show through it; Snapshot copies the rows instead.
std::string_view ScreenModel::RowBytes(int row) const {
  return std::string_view(cells_).substr(CellIndex(row, 1), static_cast<std::size_t>(screenWidth_));
}

ScreenSnapshot ScreenModel::Snapshot() const {
  ScreenSnapshot rows;
  for (int row = 1; row <= kScreenRows; ++row) rows[row - 1] = std::string(RowBytes(row));
  return rows;
}

void ScreenModel::WriteCharacters(std::string_view text) {
  for (const char byte : text) {
    cells_[CellIndex(cursorRow_, cursorColumn_)] = byte;
    // Wrapping at once keeps the cursor on a real cell for the next write.
    if (++cursorColumn_ > screenWidth_) {
      cursorColumn_ = 1;
      AdvanceRow();
    }
  }
}

void ScreenModel::AdvanceRow() {
  if (cursorRow_ < kLastScrollingRow) {
    ++cursorRow_;
    return;
  }
  // From row 25 the cursor comes back into the scrolling region; row 25
  // itself is never moved.
  cursorRow_ = kLastScrollingRow;
  ScrollRegionUp();
}

void ScreenModel::ScrollRegionUp() {
  const std::ptrdiff_t width = screenWidth_;
  const std::ptrdiff_t regionBytes = width * kLastScrollingRow;
  const auto region = cells_.begin();
  // The ranges overlap, which a forward copy allows because the destination starts first. At 80
  // columns, offsets 80 to 1919 move to 0 to 1839, then 1840 to 1919 are blanked.
  std::copy(region + width, region + regionBytes, region);
  std::fill(region + (regionBytes - width), region + regionBytes, kBlank);
}

void ScreenModel::ClearScreen() {
  cells_.assign(cells_.size(), kBlank);
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

void ScreenModel::PlaceCursor(int row, int column) {
  if (!HoldsPosition(row, column)) throw std::out_of_range("cursor position off the screen");
  cursorRow_ = row;
  cursorColumn_ = column;
}

// Steps back over a row wrap, but does not undo a scroll.
void ScreenModel::MoveCursorLeft() {
  if (cursorColumn_ > 1) {
    --cursorColumn_;
  } else if (cursorRow_ > 1) {
    --cursorRow_;
    cursorColumn_ = screenWidth_;
  }
}
