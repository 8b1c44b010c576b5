// The operator's dialogue: the title block with the file-name prompt, the
// line count with the limit prompt, the announcement of every closed part,
// the closing screen, and the stop when the part names run out. All texts are
// Russian, shown in code page 866 at fixed rows and columns.
#pragma once

#include "split/split_run.h"

// Clears the screen, shows rows 6 to 8 of the title block and the prompt on
// row 10, reads one typed line and sets inputFileName to its text field.
void ShowTitleAndReadName(SplitRun& run);

// Shows inputLineCount + 1 on row 12 and the prompt on row 13, reads one
// typed line and sets maxBlock to the floor of its number field minus 5.
// Raises error 6 when the typed number is beyond the range of a Number.
void ShowCountAndReadLimit(SplitRun& run);

// Names the part just closed (partSuffix) on row 14 from column 23.
void AnnounceClosedPart(SplitRun& run);

// Clears the screen and shows the closing text on row 12 from column 30.
void ShowClosingScreen(SplitRun& run);

// Tells from row 16 on that a thousandth part would be needed and that parts
// 1 to 999 are complete.
void ShowPartLimitReached(SplitRun& run);
