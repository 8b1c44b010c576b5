#include <windows.h>

#include "run_control/run_time_error.h"
#include "textfile/failure_numbers.h"

namespace {

// The failure codes of Windows are GetLastError codes.
struct FailureNumber {
  DWORD failure;    // GetLastError
  int errorNumber;  // run-time error
};

// The codes of the system's own calls first, then those a disk or a device
// reports, which come back as the failure of the call that met them.
// A name that no file can have on Windows (one with * ? < > | or a colon
// in it) names no file that exists.
// A sharing or lock violation: another program holds the file so that it
// cannot be had, which to the run is a file it may not access.
// A full disk and a file at the largest size the file system
// allows all mean that no more bytes may go into the file.
constexpr FailureNumber kFailureNumbers[] = {
    {ERROR_FILE_NOT_FOUND, error::kFileNotFound},
    {ERROR_INVALID_NAME, error::kFileNotFound},
    {ERROR_PATH_NOT_FOUND, error::kPathNotFound},
    {ERROR_BAD_NETPATH, error::kPathNotFound},
    {ERROR_BAD_NET_NAME, error::kPathNotFound},
    {ERROR_DIRECTORY, error::kPathNotFound},
    {ERROR_TOO_MANY_OPEN_FILES, error::kTooManyFiles},
    {ERROR_ACCESS_DENIED, error::kPathAccessError},
    {ERROR_SHARING_VIOLATION, error::kPathAccessError},
    {ERROR_LOCK_VIOLATION, error::kPathAccessError},
    {ERROR_CURRENT_DIRECTORY, error::kPathAccessError},
    {ERROR_CANT_ACCESS_FILE, error::kPathAccessError},
    {ERROR_NOT_ENOUGH_MEMORY, error::kOutOfMemory},
    {ERROR_OUTOFMEMORY, error::kOutOfMemory},
    {ERROR_INVALID_DRIVE, error::kFileNotFound},
    {ERROR_NOT_SAME_DEVICE, error::kRenameAcrossDisks},
    {ERROR_NO_MORE_FILES, error::kFileNotFound},
    {ERROR_HANDLE_DISK_FULL, error::kDiskFull},
    {ERROR_DISK_FULL, error::kDiskFull},
    {ERROR_FILE_TOO_LARGE, error::kDiskFull},
    {ERROR_WRITE_PROTECT, error::kWriteProtected},
    {ERROR_BAD_UNIT, error::kDeviceFault},
    {ERROR_DEV_NOT_EXIST, error::kDeviceFault},
    {ERROR_GEN_FAILURE, error::kDeviceFault},
    {ERROR_NOT_READY, error::kDiskNotReady},
    {ERROR_NO_MEDIA_IN_DRIVE, error::kDiskNotReady},
    {ERROR_CRC, error::kDiskMediaError},
    {ERROR_SEEK, error::kDiskMediaError},
    {ERROR_NOT_DOS_DISK, error::kDiskMediaError},
    {ERROR_UNRECOGNIZED_MEDIA, error::kDiskMediaError},
    {ERROR_SECTOR_NOT_FOUND, error::kDiskMediaError},
    {ERROR_WRITE_FAULT, error::kDiskMediaError},
    {ERROR_READ_FAULT, error::kDiskMediaError},
    {ERROR_IO_DEVICE, error::kDiskMediaError},
    {ERROR_OUT_OF_PAPER, error::kOutOfPaper},
};

}  // namespace

int ErrorNumberForFailure(int failure) {
  for (const FailureNumber& row : kFailureNumbers) {
    if (row.failure == static_cast<DWORD>(failure)) return row.errorNumber;
  }
  return error::kDeviceIoError;
}

bool IsInterruption(int) { return false; }

bool MayBeMissingDirectory(int) { return false; }

bool LeadsToNoFile(int) { return false; }

int DirectoryFailure() { return ERROR_ACCESS_DENIED; }

int BadHandleFailure() { return ERROR_INVALID_HANDLE; }
