// Device names never reach the file system; the null device is an empty
// input and an output that keeps nothing; the others are refused with 57.
#include "textfile/device_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "error_of.h"
#include "support/scratch_folder.h"
#include "textfile/file_table.h"

namespace {

constexpr FailPlace kHere{7};

// The colon is one of the five characters, so "NULL" and "KYBD" without it are no devices, while
// whatever follows it is ignored, as in "Lpt3:x". A leading blank shifts the window: the first
// five characters of " NULL:" are " NULL", which matches nothing.
TEST(DeviceNames, RecognisedOnTheirFirstFiveCharactersInAnyCase) {
  const struct Row {
    const char* name;
    Device expected;
  } rows[] = {
      {"NULL:", Device::kNull},
      {"null:", Device::kNull},
      {"NuLl:anything.nc", Device::kNull},
      {"KYBD:", Device::kUnsupported},
      {"scrn:", Device::kUnsupported},
      {"LPT1:", Device::kUnsupported},
      {"lpt2:", Device::kUnsupported},
      {"Lpt3:x", Device::kUnsupported},
      {"COM1:", Device::kUnsupported},
      {"com2:", Device::kUnsupported},
      {"KYBD", Device::kNone},
      {"NULL", Device::kNone},
      {"LPT4:", Device::kNone},
      {"COM3:", Device::kNone},
      {" NULL:", Device::kNone},
      {"NUL:", Device::kNone},
      {"NUM_____.1--", Device::kNone},
  };
  for (const Row& row : rows) EXPECT_EQ(DeviceForName(row.name), row.expected) << row.name;
}

// The devices are opened from the test's own folder, so a file of the
// device's name would appear right there if one were made.
class DeviceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // With a null buffer getcwd allocates the string itself, so it is copied into previous_ and
    // then freed here.
    char* here = ::getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    previous_ = here;
    ::free(here);
    ASSERT_EQ(::chdir(dir_.Path("").c_str()), 0);
  }
  // Runs before the fixture's members are destroyed, so the process has left the folder by the
  // time dir_ goes away, and later tests start from the old directory.
  void TearDown() override { ASSERT_EQ(::chdir(previous_.c_str()), 0); }

  ScratchFolder dir_;
  std::string previous_;
};

TEST_F(DeviceFiles, NullDeviceIsAnEmptyInput) {
  FileTable files;
  files.OpenInput(1, "null:", kHere);
  EXPECT_TRUE(files.AtEndOfFile(1, kHere));
  Text line;
  EXPECT_EQ(ErrorOf([&] { files.ReadTextLine(1, line, kHere); }), 62);
  // The number was opened for input, so writing gives 54 even though the device would keep nothing
  // anyway.
  EXPECT_EQ(ErrorOf([&] { files.WriteText(1, "X", kHere); }), 54);
  files.CloseFile(1, kHere);
  EXPECT_FALSE(dir_.Exists("null:"));
}

TEST_F(DeviceFiles, NullDeviceKeepsNothingWritten) {
  // A real file bearing the device's exact name: an opening that reached the file system would
  // empty it, and the last check would show that.
  dir_.WriteFile("NULL:", "MUST STAY\r\n");
  FileTable files;
  files.OpenOutput(2, "NULL:", kHere);
  // Ten thousand lines of ten characters come to over 100,000 bytes, and an error raised by any of
  // these calls would fail the test.
  for (int i = 0; i < 10000; ++i) {
    files.WriteText(2, "N10 G01 X1", kHere);
    files.EndLine(2, kHere);
  }
  EXPECT_EQ(ErrorOf([&] { files.AtEndOfFile(2, kHere); }), 54);
  files.CloseFile(2, kHere);
  EXPECT_EQ(dir_.ReadFile("NULL:"), "MUST STAY\r\n");
}

TEST_F(DeviceFiles, OtherDevicesAreRefusedWithoutTouchingAFile) {
  dir_.WriteFile("LPT1:", "MUST STAY\r\n");
  for (const char* name : {"KYBD:", "SCRN:", "LPT1:", "lpt2:", "LPT3:", "COM1:", "com2:x"}) {
    // Each name gets a fresh table, because number 2 is left open on other.nc at the end of the
    // round and would give 55 in the next.
    FileTable files;
    EXPECT_EQ(ErrorOf([&] { files.OpenInput(1, name, kHere); }), 57) << name;
    EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, name, kHere); }), 57) << name;
    EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, "other.nc", kHere); }), 0)
        << name << ": the number stays free";
  }
  EXPECT_EQ(dir_.ReadFile("LPT1:"), "MUST STAY\r\n");
  EXPECT_FALSE(dir_.Exists("KYBD:"));
  EXPECT_FALSE(dir_.Exists("com2:x"));
}

TEST_F(DeviceFiles, NumberCheckAppliesToDevices) {
  FileTable files;
  files.OpenInput(1, "NULL:", kHere);
  EXPECT_EQ(ErrorOf([&] { files.OpenOutput(1, "NULL:", kHere); }), 55);
  // On a free number KYBD: gives 57, so 55 here shows that the number is checked before the device
  // is refused.
  EXPECT_EQ(ErrorOf([&] { files.OpenInput(1, "KYBD:", kHere); }), 55);
}

TEST_F(DeviceFiles, NameWithoutTheColonIsAFile) {
  FileTable files;
  // The scratch folder holds no such file yet, hence 53 for a missing file and not the 57 of a
  // device; the output opened next creates it.
  EXPECT_EQ(ErrorOf([&] { files.OpenInput(1, "KYBD", kHere); }), 53);
  files.OpenOutput(2, "KYBD", kHere);
  files.WriteText(2, "FILE", kHere);
  files.CloseFile(2, kHere);
  EXPECT_EQ(dir_.ReadFile("KYBD"), "FILE");
}

}  // namespace
