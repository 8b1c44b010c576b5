// The checks of the host made at start, before anything is taken over.
// Their messages are the system's own texts, written at the cursor without a
// line end; the process then ends with exit status 1.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

inline constexpr std::string_view kProgramTooBigMessage = "Program too big to fit in memory";
inline constexpr std::string_view kMissingCoprocessorMessage = "Missing numeric co-processor";

inline constexpr int kHostCheckExitStatus = 1;

// The working memory a run needs, with a wide margin: the 64 KiB pool for
// Texts and file entries, a handful of Texts of up to 32767 bytes, the file
// buffers (a 64 KiB input block, a 256 KiB part buffer and the line ends in
// it) and the screen.
inline constexpr std::size_t kRunMemoryBytes = std::size_t{2} << 20;

// Asks the operating system for `bytes` of memory, touches every page of it so
// that it really is given, and frees it again. False when it is refused.
bool CanReserveMemory(std::size_t bytes);

// What the environment variable 87 says about the numeric coprocessor: a
// value beginning with F or f counts as absent, T, t, Y, y as present, and any
// other value or none leaves it to the detection.
enum class CoprocessorOverride { kNone, kPresent, kAbsent };
CoprocessorOverride ReadCoprocessorOverride(const char* value87);

// The facts the checks look at, gathered by the caller (tests give their own).
struct HostFacts {
  bool memoryReserved;     // CanReserveMemory(kRunMemoryBytes)
  const char* variable87;  // the value of 87, nullptr when unset
};

// The message of the first check that fails, in the order memory, then
// coprocessor; nullopt when the host is fit for the run. The coprocessor
// itself is always found: the build refuses a processor without the
// double-extended format (numtext/extended.h), so only the variable 87 can
// declare it absent.
std::optional<std::string_view> FailedHostCheck(const HostFacts& facts);

// Gathers the real facts of this process.
HostFacts ReadHostFacts();
