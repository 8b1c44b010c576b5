#include <cerrno>

#include "run_control/run_time_error.h"
#include "textfile/failure_numbers.h"

namespace {

// The failure codes of POSIX are errno numbers.
struct FailureNumber {
  int failure;      // errno
  int errorNumber;  // run-time error
};

// ENOENT alone cannot tell a missing file from a missing directory; the
// opening asks about the directory itself before it comes here.
// ENOTDIR: a part of the path is a file, so the path is not there.
// EISDIR: a directory where a file is wanted is a file that cannot be accessed.
// ELOOP: a link where no link may be (a part's name), or a loop of links.
// EDQUOT and EFBIG: no more bytes may go into the file, which is what a
// full disk means to the run.
constexpr FailureNumber kFailureNumbers[] = {
    {ENOENT, error::kFileNotFound},     {ENOTDIR, error::kPathNotFound},
    {EACCES, error::kPathAccessError},  {EPERM, error::kPathAccessError},
    {EISDIR, error::kPathAccessError},  {ELOOP, error::kPathAccessError},
    {EMFILE, error::kTooManyFiles},     {ENFILE, error::kTooManyFiles},
    {ENOMEM, error::kOutOfMemory},      {ENOSPC, error::kDiskFull},
    {EDQUOT, error::kDiskFull},         {EFBIG, error::kDiskFull},
    {EROFS, error::kWriteProtected},    {EIO, error::kDiskMediaError},
    {EXDEV, error::kRenameAcrossDisks}, {ENXIO, error::kDeviceFault},
    {ENODEV, error::kDeviceFault},
};

}  // namespace

int ErrorNumberForFailure(int failure) {
  for (const FailureNumber& row : kFailureNumbers) {
    if (row.failure == failure) return row.errorNumber;
  }
  return error::kDeviceIoError;
}

bool IsInterruption(int failure) { return failure == EINTR; }

bool MayBeMissingDirectory(int failure) { return failure == ENOENT; }

bool LeadsToNoFile(int failure) { return failure == ENXIO; }

int DirectoryFailure() { return EISDIR; }

int BadHandleFailure() { return EBADF; }
