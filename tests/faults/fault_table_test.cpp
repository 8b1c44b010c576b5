// The fault table: the real binary run on bad input and under faults, one
// row per case, each naming what the user sees (the final screen), the exit
// status and what is on disk afterwards. Every run has standard input and
// output on pipes and no terminal at all, is killed and failed as hung
// after its time limit, and must leave nothing outside its own folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "case_folder.h"
#include "file_watch.h"
#include "program_parts.h"
#include "support/binary_run.h"
#include "support/screen_rows.h"
#include "support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

struct FaultCase {
  std::string name = {};  // the test's name
  std::function<void(CaseFolder&)> prepare = [](CaseFolder&) {};
  std::string keys = {};  // typed at the start (more may come from `during`)
  bool moreKeysFollow = false;
  std::function<DuringRun(CaseFolder&)> during = {};  // what happens while the run goes on
  long long fileSizeLimit = -1;  // the largest file the run may write, in bytes
  seconds timeLimit{30};

  int exitStatus = 0;
  // A signal that may end the process in place of that exit status: one sent
  // again after the run has ended and printed its screen, when the program
  // has already given the signal its default action back.
  int orKilledBy = 0;
  ExpectedScreen screen = {};
  // Exactly what the work folder holds afterwards (CaseFolder::Entries),
  // unless `checkFiles` checks it instead.
  std::map<std::string, std::string> files = {};
  std::function<void(const CaseFolder&)> checkFiles = {};
};

constexpr char kInput[] = "INPUT.NC";
const std::string kInputKeys = std::string(kInput) + "\r";

// Fail places of the report row, as the run numbers them.
constexpr int kPreScanOpen = 101;
constexpr int kLimitStore = 117;
constexpr int kCopyInputOpen = 131;
constexpr int kFirstPartOpen = 132;
constexpr int kPartOpen = 155;

// A small program whose parts are written out by hand below.
const std::string kThreeLines = "%100\r\nN10G90\r\nN20G00X10.Y20.Z5.\r\n";
// kThreeLines with a limit of 4 or less (maxBlock -1 or less): one input line
// per part; the second line stays unchanged although it lands in part 2.
const std::map<std::string, std::string> kThreeLinesInThreeParts = {
    {kInput, kThreeLines},
    {"NUM_____.1--", "%100\r\nN0G00Z50.\r\nN1M02\r\n"},
    {"NUM_____.2--",
     "START\r\n%101\r\nN1D1\r\nN2\r\nN3\r\nN4G00X0.Y0.\r\nN5G00XY\r\nN6G01Z20F200\r\nN7ZF100\r\n"
     "N10G90\r\nN9G00Z50.\r\nN10M02\r\n"},
    {"NUM_____.3--",
     "START\r\n%102\r\nN1D1\r\nN2\r\nN3\r\nN4G00X0.Y0.\r\nN5G00XY\r\nN6G01Z20F200\r\nN7ZF100\r\n"
     "N8G00X10.Y20.Z5.\r\n"},
};
const std::map<std::string, std::string> kThreeLinesInOnePart = {
    {kInput, kThreeLines},
    {"NUM_____.1--", "%100\r\nN10G90\r\nN1G00X10.Y20.Z5.\r\n"},
};

std::function<void(CaseFolder&)> WriteInput(std::string bytes) {
  return [bytes = std::move(bytes)](CaseFolder& folder) { folder.Write(kInput, bytes); };
}

// The part of an input in pieces of 255 bytes (a line without CR), with a
// limit that keeps everything in one part: the first two pieces unchanged,
// the rest numbered from N1.
std::string OnePartOfPieces(const std::string& data) {
  std::string part;
  for (std::size_t start = 0, index = 0; start < data.size(); start += 255, ++index) {
    const std::string piece = data.substr(start, 255);
    part += (index < 2 ? "" : "N" + std::to_string(index - 1)) + piece + "\r\n";
  }
  return part;
}

std::map<std::string, std::string> InputAndParts(const std::string& input,
                                                 const std::vector<std::string>& parts) {
  std::map<std::string, std::string> files = {{kInput, input}};
  for (std::size_t i = 0; i < parts.size(); ++i)
    files[PartName(static_cast<int>(i) + 1)] = parts[i];
  return files;
}

// --- cases that change files while the run goes on ------------------------

// Between the pre-scan and the copy: the run waits for the limit with the
// input read and closed; `change` alters it, then the limit is typed. `row`
// gives the name and what the run must end with.
FaultCase InputChangedAfterPreScan(FaultCase row, std::function<void(const CaseFolder&)> change) {
  auto watch = std::make_shared<std::unique_ptr<ReadAndClosedWatch>>();
  row.prepare = [watch](CaseFolder& folder) {
    folder.Write(kInput, ProgramOfXLines(10));
    *watch = std::make_unique<ReadAndClosedWatch>(folder / kInput);
  };
  row.keys = kInputKeys;
  row.moreKeysFollow = true;
  row.during = [watch, change](CaseFolder& folder) -> DuringRun {
    return [watch, change, &folder](RunControl& control) {
      if (!(*watch)->ReadAndClosed()) return false;
      change(folder);
      control.Type("100\r");
      control.CloseKeys();
      return true;
    };
  };
  return row;
}

// A FIFO can be read once only: the copy would wait for a second writer for
// ever, or find it empty and lose the program. It is refused before anything
// is read, as a directory is. The writer here is ready to send the program as
// soon as the run opens the FIFO.
DuringRun WriteProgramIntoPipeOnceOpened(CaseFolder& folder) {
  return [&folder](RunControl&) {
    const int writer = open((folder / "PIPE.NC").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0) return false;  // no reader yet
    const std::string program = ProgramOfXLines(5);
    const ssize_t written = write(writer, program.data(), program.size());
    close(writer);
    return written >= 0;
  };
}

// Every byte value but CR, 0x1A, N and %, LF in the middle included.
std::string LineOfEveryByte() {
  std::string binary = "G";
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != 13 && byte != 0x1A && byte != 'N' && byte != '%') binary += static_cast<char>(byte);
  }
  return binary;
}

// 196079 pieces of 255 bytes, the last of 110. Made only when the row runs,
// not for every row's process.
std::string FiftyMegabyteLine() { return std::string(50'000'000, 'A'); }

// A termination signal in the middle of a long run: sent the moment part 2
// is complete on disk, while some 900 parts are still to come. The run goes
// on to its next stop point, so any number of later parts may have been
// written when it ends.
FaultCase SignalInTheMiddle(std::string name, int signalNumber) {
  constexpr int kLines = 1000000;
  constexpr int kLimit = 1100;
  auto watch = std::make_shared<std::unique_ptr<WrittenAndClosedWatch>>();
  auto signalled = std::make_shared<bool>(false);
  const auto parts = std::make_shared<std::vector<std::string>>(PartsOfXLines(kLines, kLimit));

  FaultCase row;
  row.name = std::move(name);
  row.prepare = [watch](CaseFolder& folder) {
    folder.Write(kInput, ProgramOfXLines(kLines));
    *watch = std::make_unique<WrittenAndClosedWatch>(folder.work(), "NUM_____.2--");
  };
  row.keys = kInputKeys + std::to_string(kLimit) + "\r";
  row.during = [watch, signalled, signalNumber](CaseFolder&) -> DuringRun {
    return [watch, signalled, signalNumber](RunControl& control) {
      if (!(*watch)->WaitForClose(std::chrono::seconds(30))) return true;
      kill(control.pid(), signalNumber);
      *signalled = true;
      return true;
    };
  };
  row.timeLimit = seconds(60);
  row.exitStatus = 128 + signalNumber;
  // Silent: the last announcement stays, no report.
  row.screen = DialogueScreen({{10, NameRow(kInput)},
                               {12, CountRow(kLines + 1)},
                               {13, LimitRow(std::to_string(kLimit))},
                               {14, AnnounceRowMatching("[0-9]+-*")}});
  row.checkFiles = [signalled, parts](const CaseFolder& folder) {
    ASSERT_TRUE(*signalled) << "part 2 was never closed";
    std::map<std::string, std::string> entries = folder.Entries();
    EXPECT_EQ(entries[kInput], ProgramOfXLines(kLines)) << "the input was changed";
    // The parts on disk run from 1 without a gap, and nothing else is there.
    std::vector<std::string> written;
    while (entries.count(PartName(static_cast<int>(written.size()) + 1)) != 0) {
      written.push_back(entries[PartName(static_cast<int>(written.size()) + 1)]);
    }
    EXPECT_EQ(entries.size(), written.size() + 1) << "files other than the input and the parts";
    EXPECT_EQ(StoppedRunMismatch(written, *parts), "");
  };
  return row;
}

// A limit of 4 makes one part of each line of kThreeLines; `prepare` puts
// something in the way of part `partNumber` (2 or 3), whose opening then
// fails with `errorNumber`. The parts before it are complete, and `files`
// must hold what is left in its place.
FaultCase PartInTheWay(std::string name, int partNumber, std::function<void(CaseFolder&)> prepare,
                       int errorNumber, std::map<std::string, std::string> inPlace) {
  FaultCase row;
  row.name = std::move(name);
  row.prepare = [prepare](CaseFolder& folder) {
    folder.Write(kInput, kThreeLines);
    prepare(folder);
  };
  row.keys = kInputKeys + "4\r";
  row.timeLimit = seconds(20);
  row.exitStatus = errorNumber;
  row.screen = DialogueScreen({{10, NameRow(kInput)},
                               {12, CountRow(4)},
                               {13, LimitRow("4")},
                               {14, AnnounceRow(std::to_string(partNumber - 1) + "--")},
                               {16, ReportRow(errorNumber, kPartOpen)}});
  row.files = {{kInput, kThreeLines}};
  for (int part = 1; part < partNumber; ++part) {
    row.files[PartName(part)] = kThreeLinesInThreeParts.at(PartName(part));
  }
  for (const auto& [entry, bytes] : inPlace) row.files[entry] = bytes;
  return row;
}

// --- the table -------------------------------------------------------------

std::vector<FaultCase> AllFaultCases() {
  const std::string binary = LineOfEveryByte();
  const std::string nulInput("G01\0X1.\0\r\n\0\0\r\nG02\0\r\n", 20);
  std::string lfOnlyInput;
  for (int i = 1; i <= 100; ++i) lfOnlyInput += "G01X" + std::to_string(i) + ".\n";
  // A line of 255 bytes takes its own CR LF; a line of 256 comes as 255
  // bytes and then 1.
  const std::string a(254, 'A'), b(255, 'B'), c(256, 'C');
  // "(ФРЕЗА НАЧАЛО)" and "(проход)" in code page 866; the Cyrillic Н is no N.
  const std::string comment = "(\x94\x90\x85\x87\x80 \x8D\x80\x97\x80\x8B\x8E)";
  const std::string pass = "G01X1.(\xAF\xE0\xAE\xE5\xAE\xA4)";
  // The input of a run that is a part of an earlier run: it is never emptied.
  const std::string earlierPart = "%1\r\nG1\r\nG2\r\n";
  const std::vector<std::string> diskFullParts = PartsOfXLines(200, 100);

  std::vector<FaultCase> table = {
      // The disk fills during the copy. No file may grow beyond the size of
      // part 1; part 2, with its header and its longer X values, is larger.
      {
          .name = "DiskFullInTheSecondPart",
          .prepare = WriteInput(ProgramOfXLines(200)),
          .keys = kInputKeys + "100\r",
          .fileSizeLimit = static_cast<long long>(diskFullParts[0].size()),
          .exitStatus = 61,
          .screen = DialogueScreen({{10, NameRow(kInput)},
                                    {12, CountRow(201)},
                                    {13, LimitRow("100")},
                                    {14, AnnounceRow("1--")},
                                    {16, ReportRowAnyPlace(61)}}),
          .checkFiles =
              [diskFullParts](const CaseFolder& folder) {
                ASSERT_GT(diskFullParts[1].size(), diskFullParts[0].size());
                std::map<std::string, std::string> entries = folder.Entries();
                EXPECT_EQ(entries.size(), 3u);
                EXPECT_EQ(entries[kInput], ProgramOfXLines(200));
                EXPECT_EQ(BytesMismatch(entries["NUM_____.1--"], diskFullParts[0]), "");
                EXPECT_TRUE(IsWholeLinePrefix(entries["NUM_____.2--"], diskFullParts[1]))
                    << "the part being written must hold only whole lines";
              },
      },
      // No file may grow beyond 4096 bytes: the first part's 13 KB do not
      // fit. The failure ends the copy: no closing text, the report under
      // the limit.
      {
          .name = "DiskFullPartWayThroughAPart",
          .prepare = WriteInput(ProgramOfXLines(1000)),
          .keys = kInputKeys + "2000\r",
          .fileSizeLimit = 4096,
          .exitStatus = 61,
          .screen = DialogueScreen({{10, NameRow(kInput)},
                                    {12, CountRow(1001)},
                                    {13, LimitRow("2000")},
                                    {15, ReportRowAnyPlace(61)}}),
          .checkFiles =
              [](const CaseFolder& folder) {
                std::map<std::string, std::string> entries = folder.Entries();
                EXPECT_EQ(entries.size(), 2u);
                EXPECT_EQ(entries[kInput], ProgramOfXLines(1000));
                const std::string expected = PartsOfXLines(1000, 2000)[0];
                const std::string& written = entries["NUM_____.1--"];
                EXPECT_LE(written.size(), 4096u);
                EXPECT_TRUE(IsWholeLinePrefix(written, expected))
                    << "the part being written must hold only whole lines: "
                    << BytesMismatch(written, expected);
              },
      },

      // Termination signals in the middle of a large run.
      SignalInTheMiddle("SigtermInTheMiddleOfALargeRun", SIGTERM),
      SignalInTheMiddle("SighupInTheMiddleOfALargeRun", SIGHUP),
      SignalInTheMiddle("SigquitInTheMiddleOfALargeRun", SIGQUIT),

      // Something in the way of a part: never followed, never waited for,
      // never written through.
      PartInTheWay(
          "PartNameIsALinkOutOfTheFolder", 2,
          [](CaseFolder& folder) { fs::create_symlink("../OUTSIDE.TXT", folder / "NUM_____.2--"); },
          75, {{"NUM_____.2--", SymlinkEntry("../OUTSIDE.TXT")}}),
      PartInTheWay(
          "PartNameIsALinkToAnEarlierPart", 3,
          [](CaseFolder& folder) { fs::create_symlink("NUM_____.1--", folder / "NUM_____.3--"); },
          75, {{"NUM_____.3--", SymlinkEntry("NUM_____.1--")}}),
      PartInTheWay("PartIsAHardLinkToAnEarlierPart", 3,
                   [](CaseFolder& folder) {
                     folder.Write("NUM_____.1--", "old\r\n");
                     fs::create_hard_link(folder / "NUM_____.1--", folder / "NUM_____.3--");
                   },
                   55, {{"NUM_____.3--", kThreeLinesInThreeParts.at("NUM_____.1--")}}),
      PartInTheWay("PartIsAFifo", 2,
                   [](CaseFolder& folder) {
                     if (mkfifo((folder / "NUM_____.2--").c_str(), 0644) != 0) {
                       throw std::runtime_error("mkfifo failed");
                     }
                   },
                   75, {{"NUM_____.2--", kFifoEntry}}),

      // The input changes between the pre-scan and the copy.
      InputChangedAfterPreScan(
          {
              .name = "InputShrinksAfterThePreScan",
              .exitStatus = 0,
              .screen = ClosingScreen(),
              .files = InputAndParts(ProgramOfXLines(3), PartsOfXLines(3, 100)),
          },
          [](const CaseFolder& folder) {
            folder.Write(kInput, ProgramOfXLines(3));  // the same file, cut down
          }),
      InputChangedAfterPreScan(
          {
              .name = "InputVanishesAfterThePreScan",
              .exitStatus = 53,
              .screen = DialogueScreen({{10, NameRow(kInput)},
                                        {12, CountRow(11)},
                                        {13, LimitRow("100")},
                                        {15, ReportRow(53, kCopyInputOpen)}}),
              .files = {},
          },
          [](const CaseFolder& folder) { fs::remove(folder / kInput); }),

      // Inputs that are no plain file.
      {
          .name = "InputIsADirectory",
          .prepare = [](CaseFolder& folder) { fs::create_directory(folder / "SUBDIR"); },
          .keys = "SUBDIR\r20\r",
          .exitStatus = 75,
          .screen = DialogueScreen({{10, NameRow("SUBDIR")}, {12, ReportRow(75, kPreScanOpen)}}),
          .files = {{"SUBDIR", kDirectoryEntry}},
      },
      {
          .name = "InputIsAFifo",
          .prepare =
              [](CaseFolder& folder) {
                if (mkfifo((folder / "PIPE.NC").c_str(), 0644) != 0) {
                  throw std::runtime_error("mkfifo failed");
                }
              },
          .keys = "PIPE.NC\r20\r",
          .during = WriteProgramIntoPipeOnceOpened,
          .timeLimit = seconds(20),
          .exitStatus = 75,
          .screen = DialogueScreen({{10, NameRow("PIPE.NC")}, {12, ReportRow(75, kPreScanOpen)}}),
          .files = {{"PIPE.NC", kFifoEntry}},
      },
      {
          .name = "InputIsTheNullDevice",
          .keys = "NULL:\r20\r",
          .screen = ClosingScreen(),
          .files = {{"NUM_____.1--", ""}},
      },
      {
          .name = "InputIsTheKeyboardDevice",
          .keys = "KYBD:\r20\r",
          .exitStatus = 57,
          .screen = DialogueScreen({{10, NameRow("KYBD:")}, {12, ReportRow(57, kPreScanOpen)}}),
          .files = {},
      },

      // Contents that are no ordinary program.
      {
          .name = "BinaryFile",
          .prepare = WriteInput(CrLfLines({binary, binary, binary})),
          .keys = kInputKeys + "20\r",
          .screen = ClosingScreen(),
          .files = {{kInput, CrLfLines({binary, binary, binary})},
                    {"NUM_____.1--", CrLfLines({binary, binary, "N1" + binary})}},
      },
      {
          .name = "NulBytes",
          .prepare = WriteInput(nulInput),
          .keys = kInputKeys + "20\r",
          .screen = ClosingScreen(),
          .files = {{kInput, nulInput},
                    {"NUM_____.1--", std::string("G01\0X1.\0\r\n\0\0\r\nN1G02\0\r\n", 22)}},
      },
      {
          .name = "OnlyEndOfText",
          .prepare = WriteInput("\x1A"),
          .keys = kInputKeys + "20\r",
          .screen = ClosingScreen(),
          .files = {{kInput, "\x1A"}, {"NUM_____.1--", ""}},
      },
      {
          .name = "NothingAfterEndOfTextIsCopied",
          .prepare = WriteInput("G1\r\nG2\r\nG3\r\n\x1AG4\r\n"),
          .keys = kInputKeys + "20\r",
          .screen = ClosingScreen(),
          .files = {{kInput, "G1\r\nG2\r\nG3\r\n\x1AG4\r\n"},
                    {"NUM_____.1--", "G1\r\nG2\r\nN1G3\r\n"}},
      },
      {
          .name = "FiftyMegabyteLineWithoutCr",
          .prepare = [](CaseFolder& folder) { folder.Write(kInput, FiftyMegabyteLine()); },
          .keys = kInputKeys + "1000000\r",
          .timeLimit = seconds(300),
          .screen = ClosingScreen(),
          .checkFiles =
              [](const CaseFolder& folder) {
                std::map<std::string, std::string> entries = folder.Entries();
                EXPECT_EQ(entries.size(), 2u);
                EXPECT_EQ(BytesMismatch(entries[kInput], FiftyMegabyteLine()), "")
                    << "the input was changed";
                EXPECT_EQ(
                    BytesMismatch(entries["NUM_____.1--"], OnePartOfPieces(FiftyMegabyteLine())),
                    "");
              },
      },
      {
          .name = "LfOnlyFileComesIn255BytePieces",
          .prepare = WriteInput(lfOnlyInput),
          .keys = kInputKeys + "1000\r",
          .screen = ClosingScreen(),
          .files = {{kInput, lfOnlyInput}, {"NUM_____.1--", OnePartOfPieces(lfOnlyInput)}},
      },
      {
          .name = "LinesOf254And255And256Bytes",
          .prepare = WriteInput(CrLfLines({a, b, c, "D"})),
          .keys = kInputKeys + "20\r",
          .screen = ClosingScreen(),
          .files = {{kInput, CrLfLines({a, b, c, "D"})},
                    {"NUM_____.1--", CrLfLines({a, b, "N1" + c.substr(0, 255), "N2C", "N3D"})}},
      },
      {
          .name = "CodePage866Text",
          .prepare = WriteInput(CrLfLines({"%5", comment, pass, comment})),
          .keys = kInputKeys + "20\r",
          .screen = ClosingScreen(),
          .files = {{kInput, CrLfLines({"%5", comment, pass, comment})},
                    {"NUM_____.1--", CrLfLines({"%5", comment, "N1" + pass, "N2" + comment})}},
      },

      // Limits out of range, and one typed as a whole line.
      {
          .name = "Limit1e39IsError6BeforeAnyPart",
          .prepare = WriteInput(kThreeLines),
          .keys = kInputKeys + "1e39\r",
          .exitStatus = 6,
          .screen = DialogueScreen({{10, NameRow(kInput)},
                                    {12, CountRow(4)},
                                    {13, LimitRow("1e39")},
                                    {15, ReportRow(6, kLimitStore)}}),
          .files = {{kInput, kThreeLines}},
      },
      // 253 blanks and "12" fill the 255 characters of a typed line; the "0"
      // typed after them is dropped, or the limit would be 120.
      {
          .name = "LimitTypedAsALineOf255Characters",
          .prepare = WriteInput(ProgramOfXLines(30)),
          .keys = kInputKeys + std::string(253, ' ') + "120\r",
          .screen = ClosingScreen(),
          .files = InputAndParts(ProgramOfXLines(30), PartsOfXLines(30, 12)),
      },

      // The input is a part of an earlier run: it is never emptied.
      {
          .name = "ResplittingTheFirstPart",
          .prepare =
              [earlierPart](CaseFolder& folder) { folder.Write("NUM_____.1--", earlierPart); },
          .keys = "NUM_____.1--\r100\r",
          .exitStatus = 55,
          .screen = DialogueScreen({{10, NameRow("NUM_____.1--")},
                                    {12, CountRow(4)},
                                    {13, LimitRow("100")},
                                    {15, ReportRow(55, kFirstPartOpen)}}),
          .files = {{"NUM_____.1--", earlierPart}},
      },
      {
          .name = "ResplittingTheSecondPart",
          .prepare =
              [earlierPart](CaseFolder& folder) { folder.Write("NUM_____.2--", earlierPart); },
          .keys = "NUM_____.2--\r4\r",
          .exitStatus = 55,
          .screen = DialogueScreen({{10, NameRow("NUM_____.2--")},
                                    {12, CountRow(4)},
                                    {13, LimitRow("4")},
                                    {14, AnnounceRow("1--")},
                                    {16, ReportRow(55, kPartOpen)}}),
          .files = {{"NUM_____.2--", earlierPart},
                    {"NUM_____.1--", "%1\r\nN0G00Z50.\r\nN1M02\r\n"}},
      },
      {
          .name = "ResplittingThePartUnderAnotherName",
          .prepare =
              [earlierPart](CaseFolder& folder) {
                folder.Write("NUM_____.1--", earlierPart);
                fs::create_hard_link(folder / "NUM_____.1--", folder / "LINK.NC");
              },
          .keys = "LINK.NC\r100\r",
          .exitStatus = 55,
          .screen = DialogueScreen({{10, NameRow("LINK.NC")},
                                    {12, CountRow(4)},
                                    {13, LimitRow("100")},
                                    {15, ReportRow(55, kFirstPartOpen)}}),
          .files = {{"NUM_____.1--", earlierPart}, {"LINK.NC", earlierPart}},
      },
  };

  // The input is read twice: only an ordinary file can be, and a device
  // such as /dev/zero would never end the count.
  const struct {
    const char* name;
    const char* device;
  } devices[] = {{"InputIsDevNull", "/dev/null"}, {"InputIsDevZero", "/dev/zero"}};
  for (const auto& [name, device] : devices) {
    table.push_back({
        .name = name,
        .keys = std::string(device) + "\r20\r",
        .timeLimit = seconds(20),
        .exitStatus = 75,
        .screen = DialogueScreen({{10, NameRow(device)}, {12, ReportRow(75, kPreScanOpen)}}),
        .files = {},
    });
  }

  // Limits typed as anything at all.
  const struct {
    const char* name;
    std::string typed;
    const std::map<std::string, std::string>* files;
  } limits[] = {
      {"LimitEmpty", "", &kThreeLinesInThreeParts},
      {"LimitAWord", "abc", &kThreeLinesInThreeParts},
      {"LimitMinus1e30", "-1e30", &kThreeLinesInThreeParts},
      {"Limit1e38", "1e38", &kThreeLinesInOnePart},
      {"LimitHexFFFFIsMinusOne", "&HFFFF", &kThreeLinesInThreeParts},
      {"LimitOf40DigitsReadsAsZero", "1234567890123456789012345678901234567890",
       &kThreeLinesInThreeParts},
  };
  for (const auto& limit : limits) {
    table.push_back({
        .name = limit.name,
        .prepare = WriteInput(kThreeLines),
        .keys = kInputKeys + limit.typed + "\r",
        .screen = ClosingScreen(),
        .files = *limit.files,
    });
  }
  return table;
}

// Failure messages name the row.
void PrintTo(const FaultCase& row, std::ostream* out) { *out << row.name; }

class FaultTable : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTable, Row) {
  const FaultCase& row = GetParam();
  CaseFolder folder;
  row.prepare(folder);

  RunSetup setup;
  setup.folder = folder.work();
  setup.keys = row.keys;
  setup.moreKeysFollow = row.moreKeysFollow;
  if (row.during) setup.during = row.during(folder);
  setup.fileSizeLimit = row.fileSizeLimit;
  setup.timeLimit = row.timeLimit;
  const BinaryOutcome outcome = RunBinary(setup);

  ASSERT_FALSE(outcome.hung) << Describe(outcome);
  if (row.orKilledBy == 0 || outcome.killedBy != row.orKilledBy) {
    EXPECT_EQ(outcome.exitStatus, row.exitStatus) << Describe(outcome);
  }
  EXPECT_EQ(outcome.errors, "") << "standard error of the run";
  EXPECT_EQ(ScreenMismatch(outcome.output, row.screen), "") << outcome.output;
  if (row.checkFiles) {
    row.checkFiles(folder);
  } else {
    const std::map<std::string, std::string> entries = folder.Entries();
    std::string names;
    for (const auto& [name, bytes] : entries) names += name + " ";
    EXPECT_EQ(entries.size(), row.files.size()) << "the folder holds: " << names;
    for (const auto& [name, expected] : row.files) {
      const auto found = entries.find(name);
      if (found == entries.end()) {
        ADD_FAILURE() << name << " is missing; the folder holds: " << names;
        continue;
      }
      EXPECT_EQ(BytesMismatch(found->second, expected), "") << name;
    }
  }
  EXPECT_EQ(folder.Outside(), std::vector<std::string>{}) << "written outside the run's folder";
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, testing::ValuesIn(AllFaultCases()),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                           return info.param.name;
                         });

}  // namespace
