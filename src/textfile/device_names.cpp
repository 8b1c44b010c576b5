#include "textfile/device_names.h"

#include <cstddef>

namespace {

struct DeviceName {
  std::string_view name;
  Device device;
};

// Keyboard, screen, null device, printers 1 to 3, serial ports 1 and 2. Only
// the null device has a counterpart that means the same here.
constexpr DeviceName kDeviceNames[] = {
    {"KYBD:", Device::kUnsupported}, {"SCRN:", Device::kUnsupported},
    {"NULL:", Device::kNull},        {"LPT1:", Device::kUnsupported},
    {"LPT2:", Device::kUnsupported}, {"LPT3:", Device::kUnsupported},
    {"COM1:", Device::kUnsupported}, {"COM2:", Device::kUnsupported},
};

constexpr std::size_t kDeviceNameLength = 5;

// Only a to z change, as in the device table; other bytes compare as they are.
char UpperAscii(char byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<char>(byte - 'a' + 'A') : byte;
}

bool SameIgnoringCase(std::string_view typed, std::string_view deviceName) {
  for (std::size_t i = 0; i < kDeviceNameLength; ++i) {
    if (UpperAscii(typed[i]) != deviceName[i]) return false;
  }
  return true;
}

}  // namespace

Device DeviceForName(std::string_view name) {
  if (name.size() < kDeviceNameLength) return Device::kNone;
  for (const DeviceName& row : kDeviceNames) {
    if (SameIgnoringCase(name, row.name)) return row.device;
  }
  return Device::kNone;
}
