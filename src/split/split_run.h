// What the routines of the run work over: the run's state and the two
// services it drives. The routines take this one context and nothing else
// (ReadAxisValue adds the axis and the letter's place), so the run reads as
// one flat procedure over its state record.
#pragma once

#include "split/split_state.h"

class Console;
class CutPolicy;
class FileTable;

struct SplitRun {
  SplitState& state;
  Console& console;
  FileTable& files;
  CutPolicy* cutPolicy = nullptr;  // cuts besides the limit's, if any
};
