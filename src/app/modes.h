// The modes of the program, one entry point each: the front door (main)
// reads the command line and hands it to one of them, which runs its
// subsystems and gives the exit status.
#pragma once

#include "app/command_line.h"

// The split of the dialogue, in the process frame.
int RunSplitMode(const CommandLine& commandLine);
// --check: the report of the plan on standard output, nothing written.
int RunCheckMode(const CommandLine& commandLine);
// --safe-cuts: the split with every cut moved back to a safe place.
int RunSafeCutsMode(const CommandLine& commandLine);
// --restore-state: the split with every later part rebuilding its state.
int RunRestoreStateMode(const CommandLine& commandLine);
// --from LINE: the program from a later line on.
int RunFromLineMode(const CommandLine& commandLine);
