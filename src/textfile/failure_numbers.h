// How a failure the operating system reports becomes a run-time error number.
#pragma once

// Gives the run-time error number for an errno number: 53 missing file, 76
// a path that is not there, 75 access denied, 67 no free handle, 7 no memory,
// 61 disk full, 70 write-protected, 72 media error, 74 another device, 57 no
// such unit, 51 anything else.
int ErrorNumberForFailure(int failure);
