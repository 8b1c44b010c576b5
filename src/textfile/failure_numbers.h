// How a failure the operating system reports becomes a run-time error number.
// The failure codes are the system's own: errno numbers on POSIX
// (failure_numbers_posix.cpp), GetLastError codes on Windows
// (failure_numbers_win32.cpp); each maps them in one table.
#pragma once

// Gives the run-time error number for a failure code: 53 missing file, 76
// a path that is not there, 75 access denied, 67 no free handle, 7 no memory,
// 61 disk full, 70 write-protected, 72 media error, 74 another device, 57 no
// such unit, 51 anything else.
int ErrorNumberForFailure(int failure);

// True when a signal interrupted the call before it did anything, so that it
// may simply be made again (EINTR). Never on Windows, where no call is cut
// short that way.
bool IsInterruption(int failure);

// True when a failed opening cannot tell a missing file from a missing
// directory on its path (ENOENT); the file table then looks at the directory
// itself. Never on Windows, which reports a missing directory as such.
bool MayBeMissingDirectory(int failure);

// True when an opening found that the name leads to no file at all: a FIFO
// that no one reads, or a device without its unit (ENXIO). Never on
// Windows, where such names are refused before anything is opened.
bool LeadsToNoFile(int failure);

// This system's own codes of two failures, for file services that answer in
// its place (the restart check's, which write nothing): a directory where a
// file is wanted (EISDIR; on Windows ERROR_ACCESS_DENIED, as CreateFileW
// answers), and a handle that is not open (EBADF; ERROR_INVALID_HANDLE).
int DirectoryFailure();
int BadHandleFailure();
