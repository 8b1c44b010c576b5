#include "app/host_checks.h"

#include <cstdlib>

namespace {

// Pages are at least this large on every supported system; touching one
// byte in each makes the operating system really hand the memory over
// instead of only promising it.
constexpr std::size_t kSmallestPageBytes = 4096;

struct OverrideLetter {
  char letter;
  CoprocessorOverride meaning;
};

constexpr OverrideLetter kOverrideLetters[] = {
    {'F', CoprocessorOverride::kAbsent},  {'f', CoprocessorOverride::kAbsent},
    {'T', CoprocessorOverride::kPresent}, {'t', CoprocessorOverride::kPresent},
    {'Y', CoprocessorOverride::kPresent}, {'y', CoprocessorOverride::kPresent},
};

}  // namespace

bool CanReserveMemory(std::size_t bytes) {
  void* reserved = std::malloc(bytes);
  if (reserved == nullptr) return false;
  // Volatile stores: the compiler may not drop the allocation as unused.
  volatile char* const cells = static_cast<char*>(reserved);
  for (std::size_t offset = 0; offset < bytes; offset += kSmallestPageBytes) cells[offset] = 0;
  std::free(reserved);
  return true;
}

CoprocessorOverride ReadCoprocessorOverride(const char* value87) {
  if (value87 == nullptr) return CoprocessorOverride::kNone;
  for (const OverrideLetter& entry : kOverrideLetters) {
    if (value87[0] == entry.letter) return entry.meaning;
  }
  return CoprocessorOverride::kNone;
}

std::optional<std::string_view> FailedHostCheck(const HostFacts& facts) {
  if (!facts.memoryReserved) return kProgramTooBigMessage;
  if (ReadCoprocessorOverride(facts.variable87) == CoprocessorOverride::kAbsent) {
    return kMissingCoprocessorMessage;
  }
  return std::nullopt;
}

HostFacts ReadHostFacts() {
  return HostFacts{CanReserveMemory(kRunMemoryBytes), std::getenv("87")};
}
