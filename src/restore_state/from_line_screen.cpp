/*
 * Puts the messages of a run from a later line on the console in Russian, at fixed rows. Both
 * functions go through PrintRow, which turns the UTF-8 of the source into CP866 before printing.
 */
#include "restore_state/from_line_screen.h"

#include <string>

#include "console/console.h"
#include "console/cp866.h"
#include "restore_state/restore_fail_places.h"

namespace {

constexpr int kFirstRow = 14;
constexpr int kColumn = 5;

void PrintRow(Console& console, int row, const std::string& utf8) {
  console.MoveCursor(row, kColumn, fail_place::kFromLineCursor);
  console.PrintText(Cp866FromUtf8(utf8));
  console.EndPrintLine();
}

}  // namespace

void ShowStartedFromLine(Console& console, std::uint64_t line) {
  PrintRow(console, kFirstRow,
           "Начато со строки " + std::to_string(line) + " (--from " + std::to_string(line) + ")");
}

void ShowFromLineRefused(Console& console, const FromLineRefused& refused) {
  PrintRow(console, kFirstRow,
           "Со строки " + std::to_string(refused.line) + " начать нельзя: части не записаны.");
  // Zero means there is no earlier line to offer, and the second row is left as it was.
  if (refused.earlier != 0) {
    PrintRow(console, kFirstRow + 1,
             "Можно начать со строки " + std::to_string(refused.earlier) + ".");
  }
}
