// The one way any part of the system stops the run: a run-time error with its
// number and the place of the failing step, or a halt with an exit status.
// Only the process frame catches them; nothing hands a failure code back.
#pragma once

#include <cstdint>
#include <exception>

// failPosition: identifies the step of the program that failed. Every place
// that can fail has its own constant, and the same place always gives the
// same value; the run's places are listed in split/fail_places.h and
// console/frame places in console/.
struct FailPlace {
  std::uint16_t value;
};

// The run-time error numbers the system raises.
namespace error {
inline constexpr int kIllegalFunctionCall = 5;  // cursor off screen; code of an empty text
inline constexpr int kOverflow = 6;             // too large for a Number or a 16-bit integer
inline constexpr int kOutOfMemory = 7;          // the operating system has too little memory
inline constexpr int kDivisionByZero = 11;
inline constexpr int kOutOfStringSpace = 14;  // the memory pool has no room
inline constexpr int kStringTooLong = 15;     // a joined Text longer than 32767 bytes
inline constexpr int kOutOfPaper = 27;
inline constexpr int kDeviceIoError = 51;  // any failure without a number of its own
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;  // wrong direction, or a number not open
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceFault = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kWriteProtected = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kRenameAcrossDisks = 74;
inline constexpr int kPathAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace error

// A run-time error: the frame prints "Error", the padded number, " at pgm-ctr:"
// and the padded failPosition, closes every file and exits with the number.
class RunTimeError : public std::exception {
 public:
  RunTimeError(int errorNumber, FailPlace where) noexcept
      : errorNumber_(errorNumber), failPosition_(where.value) {}

  int errorNumber() const noexcept { return errorNumber_; }
  int failPosition() const noexcept { return failPosition_; }
  const char* what() const noexcept override { return "ncsplit run-time error"; }

 private:
  int errorNumber_;
  int failPosition_;
};

[[noreturn]] inline void RaiseRunTimeError(int errorNumber, FailPlace where) {
  throw RunTimeError(errorNumber, where);
}

// The run ends without a report: whatever had to be shown is on the screen
// already. The frame closes every file and exits with exitStatus. Raised by a
// pending break (130), a termination signal (128 + its number) and a run
// that would need more parts than the naming rule can give.
class RunHalted : public std::exception {
 public:
  explicit RunHalted(int exitStatus) noexcept : exitStatus_(exitStatus) {}
  int exitStatus() const noexcept { return exitStatus_; }
  const char* what() const noexcept override { return "ncsplit run halted"; }

 private:
  int exitStatus_;
};
