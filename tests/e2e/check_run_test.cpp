// ncsplit --check as a script runs it: the report on standard output, no
// file written, the exit status, and a plan equal to the split that follows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/scratch_folder.h"
#include "support/text_lines.h"

namespace {

// The last line gets its CR LF too, so the number of CR LF pairs equals the number of lines given.
// The tests compare exact bytes and line counts and rely on this.
std::string Program(const std::vector<std::string>& lines) {
  std::string program;
  for (const std::string& line : lines) program += line + "\r\n";
  return program;
}

// 40 lines at clearance, with G91 in force over the first cut (after line 17).
std::string ProgramWithIncrementalCut() {
  std::vector<std::string> lines = {"%100", "G90G17G40G80", "G00X0.Y0.Z5.D1", "T1M06", "S1000M03"};
  lines.resize(40, "G00X5.Y5.");
  lines[15] = "G91";
  lines[19] = "G90";
  return Program(lines);
}

// The same 40 lines without the G91 stretch. They stay in absolute mode at Z5 throughout, so a
// check with limit 20 ends with status 0. Tests that need a passing input build on this.
std::string CleanProgram() {
  std::vector<std::string> lines = {"%100", "G90G17G40G80", "G00X0.Y0.Z5.D1", "T1M06", "S1000M03"};
  lines.resize(40, "G00X5.Y5.");
  return Program(lines);
}

// The two lists run in step: contents[i] holds the bytes of names[i]. The defaulted comparison
// takes both, so a changed byte shows up as well as an added or removed file.
struct FileList {
  std::vector<std::string> names;
  std::vector<std::string> contents;
  bool operator==(const FileList&) const = default;
};

FileList FilesOf(const ScratchFolder& folder) {
  FileList list;
  list.names = folder.FileNames();
  for (const std::string& name : list.names) list.contents.push_back(folder.ReadFile(name));
  return list;
}

// The check must run before the split, because the split writes the parts into the same folder.
// The folder is compared in between, while a stale part 2 lies there: a check that opened its
// parts for writing would empty that file and be caught.
TEST(CheckRun, PlanIsTheSplitThatFollowsAndNothingIsWritten) {
  ScratchFolder folder;
  folder.WriteFile("PROG.NC", ProgramWithIncrementalCut());
  folder.WriteFile("NUM_____.2--", "an old part, emptied only by the split\r\n");
  const FileList before = FilesOf(folder);
  const BinaryOutcome check = RunPiped(folder.path(), {"--check", "--json", "PROG.NC", "20"}, "");
  EXPECT_EQ(check.exitStatus, 4) << check.errors;
  EXPECT_EQ(check.errors, "");
  EXPECT_TRUE(FilesOf(folder) == before) << "the check changed the folder";

  const BinaryOutcome split = RunPiped(folder.path(), {"PROG.NC", "20"}, "");
  // The same program that gives the check status 4 splits with status 0: the findings of a check
  // do not stop a plain split.
  ASSERT_EQ(split.exitStatus, 0);
  // Matches one part object of the JSON plan. Group 1 is the name, group 4 the line count and
  // group 5 the byte count, which the loop below compares with the file on disk. The block numbers
  // may be null. A change in the order or spacing of the fields makes the pattern miss, and the
  // comparison of names further down then fails.
  const std::regex part(
      R"re(\{"name": "([^"]+)", "first_line": (\d+), "last_line": (\d+), "lines": (\d+), "bytes": (\d+), "first_block": (\d+|null), "last_block": (\d+|null)\})re");
  std::vector<std::string> planned;
  for (auto it = std::sregex_iterator(check.output.begin(), check.output.end(), part);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& match = *it;
    const std::string name = match[1];
    planned.push_back(name);
    ASSERT_TRUE(folder.Exists(name)) << name;
    const std::string written = folder.ReadFile(name);
    EXPECT_EQ(std::to_string(written.size()), match[5].str()) << name;
    EXPECT_EQ(std::to_string(CountCrLfLines(written)), match[4].str()) << name;
  }
  std::vector<std::string> parts;
  for (const std::string& name : folder.FileNames()) {
    if (name.rfind("NUM_____.", 0) == 0) parts.push_back(name);
  }
  // The order in which the plan lists its parts does not matter here, so it is sorted away; the
  // comparison relies on FileNames giving sorted names. Equal lists mean that the split wrote no
  // part the plan lacks and the plan names none that was not written.
  std::sort(planned.begin(), planned.end());
  EXPECT_EQ(planned, parts);
  EXPECT_EQ(parts.size(), 4u);
  EXPECT_NE(check.output.find(R"("code": "incremental", "line": 16)"), std::string::npos)
      << check.output;
}

TEST(CheckRun, TextReportForAPersonWithoutColourOffATerminal) {
  ScratchFolder folder;
  folder.WriteFile("PROG.NC", ProgramWithIncrementalCut());
  const BinaryOutcome check = RunPiped(folder.path(), {"--check", "PROG.NC", "20"}, "");
  EXPECT_EQ(check.exitStatus, 4);
  const std::string_view expected[] = {
      "Restart check of PROG.NC, limit 20: 4 parts, 3 cuts\n",
      "NUM_____.1--  1-17               1-15                  19",
      "\nCut 1, after input line 17 (NUM_____.2-- begins)\n"
      "  header: X 5.  Y 5.  Z 5.  approach Z 25\n"
      "  error    incremental          line 16: distance mode G91 is in force at the cut;"
      " program has G91 / the restart gives G90\n"
      "  error    header-position      line 17: the header leaves the tool at another place than"
      " the program has it; program has X10 Y10 Z5 / the restart gives X5 Y5 Z5\n",
      "\nCut 2, after input line 25 (NUM_____.3-- begins)\n  header: X 5.  Y 5.  Z 5.  approach Z "
      "25\n  no findings\n",
      "\n2 errors, 0 warnings\n",
  };
  for (const std::string_view text : expected) {
    EXPECT_NE(check.output.find(text), std::string::npos) << text << "\nin\n" << check.output;
  }
  // Colour sequences begin with the escape byte, so its absence from the whole output shows that
  // none was sent to the pipe.
  EXPECT_EQ(check.output.find('\x1b'), std::string::npos);
}

// What a user reads of what the check does not model, of a rapid that the
// restart slows to a feed, of an extra axis moved, of a tool selected before
// the cut, and of an error that one state set once causes at every cut, in
// the text and the JSON report.
TEST(CheckRun, FindingsAndAdviceAsTheUserReadsThem) {
  // Each case changes a few lines of an otherwise clean program, named in set by their number from
  // 1. Status 0 goes with warnings alone and 4 with at least one error. The texts are fragments
  // looked up in the two reports, and the JSON ones mostly stop after the line number because the
  // message is already covered by the text report.
  const struct {
    std::string name;
    std::vector<std::pair<std::size_t, std::string>> set;
    int status;
    std::string text;
    std::string json;
  } cases[] = {
      {"codes not modelled",
       {{8, "G43H1Z50."}, {12, "G 91"}},
       0,
       "  warning  unread-codes         line 8: the check does not model these codes and"
       " addresses and takes them as changing nothing: G43 (line 8), H (line 8); 1 line holds"
       " text that is not words of a capital letter and its number, which the check does not"
       " read, first line 12: \"G 91\"\n",
       R"({"level": "warning", "code": "unread-codes", "line": 8, "message": "the check does not model these codes and addresses and takes them as changing nothing: G43 (line 8), H (line 8); 1 line holds text)"},
      {"a rapid slowed to a feed",
       {{17, "G00X2.Y2."}, {18, "X3.Y3."}},
       0,
       "  warning  rapid-as-feed        line 17: a rapid is in force and the next part's first"
       " move has no G word of its own: it runs at the restart's feed; program has G00 / the"
       " restart gives G01 F100\n",
       R"({"level": "warning", "code": "rapid-as-feed", "line": 17, )"},
      {"an extra axis moved",
       {{6, "G00A0.B0."}, {10, "G00A90."}},
       0,
       "  warning  extra-axis           line 10: the program moved the A axis from its first"
       " value, and the restart does not bring it back; program has A away from its first value"
       " / the restart gives A where the machine has it\n",
       R"({"level": "warning", "code": "extra-axis", "line": 10, )"},
      {"a tool selected for the next part's tool change",
       {{16, "T2"}, {18, "M06"}},
       4,
       "  error    tool                 line 16: the next part's first tool change has no T word"
       " and loads the tool the restart selected, not the one selected before the cut; program"
       " has T2 selected / the restart gives T1 selected\n",
       R"({"level": "error", "code": "tool", "line": 16, )"},
      // Line 7 gives the tool's height again after the datum shift.
      {"an offset set once",
       {{6, "G54"}, {7, "G00Z5."}},
       4,
       "\n3 errors, 0 warnings\nEvery cut has the error work-offset of line 6: if the control"
       " starts every program in G54, say so with --start-state G54\n",
       R"("start_state_advice": "G54",)"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> lines = {"%100", "G90G17G40G80", "G00X0.Y0.Z5.D1", "T1M06",
                                      "S1000M03"};
    lines.resize(40, "G00X5.Y5.");
    for (const auto& [line, text] : row.set) lines[line - 1] = text;
    ScratchFolder folder;
    folder.WriteFile("PROG.NC", Program(lines));
    const BinaryOutcome text = RunPiped(folder.path(), {"--check", "PROG.NC", "20"}, "");
    EXPECT_EQ(text.exitStatus, row.status) << text.errors;
    EXPECT_NE(text.output.find(row.text), std::string::npos) << text.output;
    // The second run differs only in --json: the form of the report must not change the exit
    // status.
    const BinaryOutcome json = RunPiped(folder.path(), {"--check", "--json", "PROG.NC", "20"}, "");
    EXPECT_EQ(json.exitStatus, row.status) << json.errors;
    EXPECT_NE(json.output.find(row.json), std::string::npos) << json.output;
  }
}

// The header's place against the tool's after a G91 stretch (cut 1), and
// coolant the next part switches on again before it cuts (cuts 2 and 3):
// notes, shown and not counted.
std::string ProgramWithHeaderPlaceAndNotes(bool incrementalStretch) {
  std::vector<std::string> lines = {"%100", "G90G17G40G80", "G00X0.Y0.Z5.D1", "T1M06", "S1000M03"};
  lines.resize(40, "G00X5.Y5.");
  if (incrementalStretch) {
    const std::vector<std::string> stretch = {"G00X0.Y0.Z50.", "G91G00X20.Y20.", "G00Z-45.", "G90",
                                              "G00X40."};
    std::copy(stretch.begin(), stretch.end(), lines.begin() + 12);
  }
  lines[17] = "G00X5.Y5.Z5.";
  lines[24] = "M08";
  lines[25] = "M08";
  lines[26] = "G01X5.Y5.F100";
  return Program(lines);
}

// One file has the G91 stretch and the other leaves it out, so the same two notes are seen once
// beside an error and once alone. That shows the error, and not the notes, brings status 4.
TEST(CheckRun, TheHeaderPlaceAndTheNotesInBothReports) {
  ScratchFolder folder;
  folder.WriteFile("PROG.NC", ProgramWithHeaderPlaceAndNotes(true));
  folder.WriteFile("NOTES.NC", ProgramWithHeaderPlaceAndNotes(false));
  const BinaryOutcome text = RunPiped(folder.path(), {"--check", "PROG.NC", "20"}, "");
  EXPECT_EQ(text.exitStatus, 4);
  // The tool is at Z5 in the program and at Z-45 after the header, hence the words about feeding
  // into the material. The closing line names notes because there are some; a report without notes
  // ends after the warnings.
  const std::string_view expectedText[] = {
      "  error    header-position      line 15: the header ends below the tool, at another place"
      " than the program has it: the restart feeds into the material; program has X40 Y20 Z5 /"
      " the restart gives X40 Y20 Z-45\n",
      "  note     coolant              line 25: coolant is on at the cut; program has M08 / the"
      " restart gives M09\n",
      "\n1 error, 0 warnings, 2 notes\n",
  };
  for (const std::string_view part : expectedText) {
    EXPECT_NE(text.output.find(part), std::string::npos) << part << "\nin\n" << text.output;
  }
  const BinaryOutcome json = RunPiped(folder.path(), {"--check", "--json", "PROG.NC", "20"}, "");
  EXPECT_EQ(json.exitStatus, 4);
  // The fragments run on past the line number to the comma, so that 15 cannot be satisfied by a
  // longer number such as 150.
  const std::string_view expectedJson[] = {
      R"({"level": "error", "code": "header-position", "line": 15, )",
      R"("program_has": "X40 Y20 Z5", "restart_gives": "X40 Y20 Z-45"})",
      R"({"level": "note", "code": "coolant", "line": 25, )",
      R"("errors": 1, "warnings": 0, "notes": 2})",
  };
  for (const std::string_view part : expectedJson) {
    EXPECT_NE(json.output.find(part), std::string::npos) << part << "\nin\n" << json.output;
  }
  // Notes alone are a clean check.
  const BinaryOutcome notes = RunPiped(folder.path(), {"--check", "NOTES.NC", "20"}, "");
  EXPECT_EQ(notes.exitStatus, 0) << notes.output;
  EXPECT_NE(notes.output.find("\n0 errors, 0 warnings, 2 notes\n"), std::string::npos)
      << notes.output;
}

// Where the program does not say where the tool is, and where a lead line
// leaves G91 for the header's own moves, as a person and a script see it.
TEST(CheckRun, AnUnknownPlaceAndTheHeadersModeInBothReports) {
  const struct {
    std::size_t line;
    std::string text;
    std::string reportLine;
    std::string jsonStart;
  } cases[] = {
      {17, "G52G00Z0.",
       "  error    position-unknown     line 17: where the tool is in Z cannot be known from the"
       " program: a move in machine coordinates (G52); program has X5 Y5 Z unknown / the restart"
       " gives X5 Y5 Z0\n",
       R"({"level": "error", "code": "position-unknown", "line": 17, )"},
      {5, "G91S1000M03",
       "  error    header-mode          line 5: the header's moves run under distance mode G91"
       " that line 5 leaves in force when replayed: the header's X, Y and Z are taken as"
       " increments; program has G90 / the restart gives G91\n",
       R"({"level": "error", "code": "header-mode", "line": 5, )"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    std::vector<std::string> lines = {"%100",  "G90G17G40G80", "G00X0.Y0.Z5.",
                                      "T1M06", "S1000M03",     "G90"};
    lines.resize(40, "G00X5.Y5.");
    lines[row.line - 1] = row.text;
    ScratchFolder folder;
    folder.WriteFile("PROG.NC", Program(lines));
    const BinaryOutcome text = RunPiped(folder.path(), {"--check", "PROG.NC", "20"}, "");
    EXPECT_EQ(text.exitStatus, 4);
    EXPECT_NE(text.output.find(row.reportLine), std::string::npos) << text.output;
    const BinaryOutcome json = RunPiped(folder.path(), {"--check", "--json", "PROG.NC", "20"}, "");
    EXPECT_EQ(json.exitStatus, 4);
    EXPECT_NE(json.output.find(row.jsonStart), std::string::npos) << json.output;
  }
}

TEST(CheckRun, ExitStatusAndOneLineOnStandardError) {
  ScratchFolder folder;
  folder.WriteFile("CLEAN.NC", CleanProgram());
  folder.WriteFile("G91.NC", ProgramWithIncrementalCut());
  // Status 2 marks a command line that is refused, with a message naming the option. Errors of the
  // run itself, such as 53 for a missing input, use their own number both as the status and in the
  // message. Options that take a value are tried in both spellings, as two words and with an
  // equals sign, and once with the value left out at the end.
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string errorStart;  // empty: no message, a report instead
  } cases[] = {
      {{"--check", "CLEAN.NC", "20"}, 0, ""},
      // The name as the prompt reads it: leading blanks dropped, ended by a comma.
      {{"--check", "  CLEAN.NC,SECOND", "20"}, 0, ""},
      {{"--check", "G91.NC", "20"}, 4, ""},
      {{"--check", "--start-state", "G91", "G91.NC", "20"}, 4, ""},
      {{"--check", "--start-state=G90 G17", "CLEAN.NC", "20"}, 0, ""},
      {{"--check", "MISSING.NC", "20"}, 53, "ncsplit: --check: error 53"},
      {{"--check", "CLEAN.NC", "1E39"}, 6, "ncsplit: --check: error 6"},
      {{"--check", "CLEAN.NC"}, 2, "ncsplit: --check needs a FILE and a LIMIT"},
      {{"--json", "CLEAN.NC", "20"}, 2, "ncsplit: --json goes only with --check"},
      {{"--start-state", "G91", "CLEAN.NC", "20"}, 2, "ncsplit: --start-state goes only with"},
      {{"--clearance", "5.", "CLEAN.NC", "20"}, 2, "ncsplit: --clearance goes only with"},
      {{"--check", "--safe-cuts", "--clearance", "high", "CLEAN.NC", "20"},
       2,
       "ncsplit: --clearance: 'high' is not a number"},
      {{"--check", "--safe-cuts", "--clearance=2.5", "CLEAN.NC", "20"}, 0, ""},
      {{"--svg", "CUTS.SVG", "CLEAN.NC", "20"}, 2, "ncsplit: --svg goes only with --check"},
      {{"--check", "--svg", "G91.NC", "G91.NC", "20"},
       55,
       "ncsplit: --check: error 55 at pgm-ctr 422: the picture would be the input file itself"},
      {{"--check", "--start-state", "X=5", "CLEAN.NC", "20"}, 2, "ncsplit: --start-state:"},
      {{"--check", "--start-state", "G20", "CLEAN.NC", "20"},
       2,
       "ncsplit: --start-state: G20: the check does not model it"},
      {{"--check", "--start-state=G90 M06", "CLEAN.NC", "20"},
       2,
       "ncsplit: --start-state: M06: it does something once"},
      {{"--safe-cuts", "--start-state", "T1", "CLEAN.NC", "20"},
       2,
       "ncsplit: --start-state: T1: only G and M codes"},
      {{"--check", "--start-state", "G54 M05 M09", "CLEAN.NC", "20"}, 0, ""},
      {{"--check", "CLEAN.NC", "20", "--start-state"}, 2, "ncsplit: --start-state needs"},
  };
  for (const auto& row : cases) {
    std::string command;
    for (const std::string& argument : row.arguments) command += " " + argument;
    const BinaryOutcome run = RunPiped(folder.path(), row.arguments, "");
    EXPECT_EQ(run.exitStatus, row.status) << command << "\n" << run.errors;
    // A run gives either a report or a message, and the other stream must be empty. Status 4 still
    // counts as a report: findings are a result and not a failure of the command.
    if (row.errorStart.empty()) {
      EXPECT_EQ(run.errors, "") << command;
      EXPECT_NE(run.output.find("Restart check of"), std::string::npos) << command;
    } else {
      // Searching backwards from position 0 can match at the start only, so this tests for a
      // prefix and leaves the rest of the message free.
      EXPECT_EQ(run.errors.rfind(row.errorStart, 0), 0u) << command << "\n" << run.errors;
      EXPECT_EQ(run.output, "") << command;
    }
    // Still the two inputs and nothing else after each command. This also covers the --svg and
    // --safe-cuts rows that are refused, where a picture or parts could otherwise have been
    // written.
    EXPECT_EQ(folder.FileNames().size(), 2u) << command;
  }
}

// What the folder holds, links and FIFOs as themselves: a link's target, a
// regular file's bytes, the kind of anything else.
std::vector<std::string> EntriesOf(const ScratchFolder& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> entries;
  for (const std::string& name : folder.FileNames()) {
    const fs::path path = folder.path() / name;
    // symlink_status looks at the entry itself. Plain status would follow a link, describe its
    // target instead, and report a link to nothing as not found.
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_symlink(status)) {
      entries.push_back(name + " -> " + fs::read_symlink(path).string());
    } else if (fs::is_regular_file(status)) {
      entries.push_back(name + ": " + folder.ReadFile(name));
    } else {
      // Just the kind is noted: opening a FIFO for reading would wait for a writer and hang the
      // test, and a folder has no bytes to read.
      entries.push_back(name + " kind " + std::to_string(static_cast<int>(status.type())));
    }
  }
  return entries;
}

// A part's name that is taken by a link, a FIFO or a folder: the check
// stops with the error the split then stops with, and changes nothing.
TEST(CheckRun, APartNameTakenStopsTheCheckAsItStopsTheSplit) {
  namespace fs = std::filesystem;
  // A lambda without captures converts to the plain function pointer, so each row can carry its
  // own way of taking the name. The link targets are relative and resolve from the scratch folder:
  // OTHER.TXT and PROG.NC exist there, NOWHERE does not.
  const struct {
    std::string what;
    void (*make)(const fs::path& part);
  } cases[] = {
      {"a link to another file",
       [](const fs::path& part) { fs::create_symlink("OTHER.TXT", part); }},
      {"a link to nothing", [](const fs::path& part) { fs::create_symlink("NOWHERE", part); }},
      {"a link to the input", [](const fs::path& part) { fs::create_symlink("PROG.NC", part); }},
      {"a FIFO", [](const fs::path& part) { ASSERT_EQ(mkfifo(part.c_str(), 0644), 0); }},
      {"a folder", [](const fs::path& part) { fs::create_directory(part); }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    ScratchFolder folder;
    folder.WriteFile("PROG.NC", CleanProgram());
    folder.WriteFile("OTHER.TXT", "not a part\r\n");
    // The taken name belongs to part 2, so the check has to look at the names of later parts too,
    // not just at the first one it plans.
    row.make(folder.path() / "NUM_____.2--");
    const std::vector<std::string> before = EntriesOf(folder);
    const BinaryOutcome check = RunPiped(folder.path(), {"--check", "PROG.NC", "20"}, "");
    // This comparison has to come before the split, which may change the folder before it stops at
    // the taken name.
    EXPECT_EQ(EntriesOf(folder), before) << "the check changed the folder";
    const BinaryOutcome split = RunPiped(folder.path(), {"PROG.NC", "20"}, "");
    ASSERT_NE(split.exitStatus, 0) << Describe(split);
    // The split decides which status is right for each kind of entry, and the check is held to it.
    // The number also appears in the check's message, so the expected text is built from the
    // split's status and not written out for each case.
    EXPECT_EQ(check.exitStatus, split.exitStatus) << check.output << check.errors;
    EXPECT_EQ(check.output, "");
    EXPECT_EQ(
        check.errors.rfind(
            "ncsplit: --check: error " + std::to_string(split.exitStatus) + " at pgm-ctr 155: ", 0),
        0u)
        << check.errors;
  }
}

// A report that cannot be written (a full disk) is not a check passed:
// standard error says so and the status is 1, whatever the findings.
TEST(CheckRun, AReportThatCannotBeWrittenEndsWithStatus1) {
  // On Linux a write to /dev/full fails as on a disk without space. The two inputs would otherwise
  // end with 0 and 4, so status 1 for both shows that the failed write outweighs the findings.
  ScratchFolder folder;
  folder.WriteFile("CLEAN.NC", CleanProgram());
  folder.WriteFile("G91.NC", ProgramWithIncrementalCut());
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--check", "CLEAN.NC", "20"},
        std::vector<std::string>{"--check", "--json", "G91.NC", "20"}}) {
    const BinaryOutcome check = RunPiped(folder.path(), arguments, "", {}, "/dev/full");
    // The file name is the last argument but one in both lists, whether or not --json stands
    // before it, and it tells the two runs apart in a failure.
    EXPECT_EQ(check.exitStatus, 1) << arguments[arguments.size() - 2];
    EXPECT_EQ(check.errors, "ncsplit: --check: cannot write the report: No space left on device\n");
  }
  EXPECT_EQ(folder.FileNames().size(), 2u);
}

TEST(CheckRun, ThePictureIsTheOnlyFileWritten) {
  ScratchFolder folder;
  folder.WriteFile("PROG.NC", ProgramWithIncrementalCut());
  const BinaryOutcome check =
      RunPiped(folder.path(), {"--check", "--svg", "CUTS.SVG", "PROG.NC", "20"}, "");
  // Asking for a picture leaves the status as it is without one: the G91 cut still gives 4.
  EXPECT_EQ(check.exitStatus, 4);
  EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"CUTS.SVG", "PROG.NC"}));
  const std::string svg = folder.ReadFile("CUTS.SVG");
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  std::size_t markers = 0;
  // Stepping one past each match keeps find from returning the same marker again. The three
  // markers stand for the three cuts of this program at limit 20.
  for (std::size_t at = 0; (at = svg.find("<circle class=\"cut\"", at)) != std::string::npos;
       ++at) {
    ++markers;
  }
  EXPECT_EQ(markers, 3u);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(CheckRun, StartStateDecidesWhatTheRestartGives) {
  ScratchFolder folder;
  std::vector<std::string> lines = {"%100", "G91", "G00X0.Y0.Z5.D1", "T1M06", "S1000M03"};
  lines.resize(40, "G00X5.Y5.");
  folder.WriteFile("G91.NC", Program(lines));
  EXPECT_EQ(RunPiped(folder.path(), {"--check", "G91.NC", "20"}, "").exitStatus, 4);
  EXPECT_EQ(
      RunPiped(folder.path(), {"--check", "--start-state", "G91", "G91.NC", "20"}, "").exitStatus,
      0);
}

// A drilling cycle in force where the limit 20 cuts (after line 17); line
// 13 is the last rapid at clearance before it.
std::string ProgramWithCycleAtTheLimit() {
  return Program({"%100",           "G90G17G40G80",
                  "G00X0.Y0.Z5.D1", "T1M06",
                  "S1000M03",       "G00X1.Y1.",
                  "G01Z-1.F100",    "G01X2.Y2.F200",
                  "G01X3.Y3.F200",  "G01X4.Y4.F200",
                  "G00Z5.",         "G00X5.Y5.",
                  "G00X6.Y6.",      "G81X6.Y6.Z-5.R2.F80",
                  "X7.Y7.",         "X8.Y8.",
                  "X9.Y9.",         "G80",
                  "G00X1.Y1.",      "M05"});
}

TEST(SafeCutsRun, TheSplitCutsWhereTheRestartIsSafe) {
  ScratchFolder folder;
  folder.WriteFile("PROG.NC", ProgramWithCycleAtTheLimit());
  // The plain split comes first to show where the limit alone cuts. Its 19 lines in part 1 are
  // what the safe run is measured against.
  const BinaryOutcome plain = RunPiped(folder.path(), {"PROG.NC", "20"}, "");
  ASSERT_EQ(plain.exitStatus, 0);
  EXPECT_EQ(CountCrLfLines(folder.ReadFile("NUM_____.1--")), 19);  // 17 lines and the trailer

  const BinaryOutcome check =
      RunPiped(folder.path(), {"--check", "--safe-cuts", "--json", "PROG.NC", "20"}, "");
  EXPECT_EQ(check.exitStatus, 0) << check.output;
  EXPECT_NE(check.output.find(R"("after_part": 1, "after_line": 13,)"), std::string::npos)
      << check.output;

  const BinaryOutcome safe = RunPiped(folder.path(), {"--safe-cuts", "PROG.NC", "20"}, "");
  EXPECT_EQ(safe.exitStatus, 0) << safe.output;
  EXPECT_EQ(CountCrLfLines(folder.ReadFile("NUM_____.1--")), 15);  // 13 lines and the trailer
  EXPECT_EQ(folder.ReadFile("NUM_____.2--").find("START\r\n"), 0u);
  // The drilling line opens the program's own lines in part 2 under a new block number, which
  // shows that the cycle starts afresh there with its full set of words.
  EXPECT_NE(folder.ReadFile("NUM_____.2--").find("\r\nN8G81X6.Y6.Z-5.R2.F80\r\n"),
            std::string::npos);
}

// A jump and the block it names stay in one part: the cut goes back before
// the jump, where the check finds no program-flow error.
TEST(SafeCutsRun, NoCutBetweenAJumpAndItsTarget) {
  ScratchFolder folder;
  folder.WriteFile("PROG.NC",
                   Program({"%100", "G90G17G40G80", "G00X0.Y0.Z5.D1", "T1M06", "S1000M03",
                            "G00X1.Y1.", "G01Z-1.F100", "G01X2.Y2.F200", "G01X3.Y3.F200",
                            "G01X4.Y4.F200", "G00Z5.", "G00X5.Y5.", "G00X6.Y6.", "N140G79N180",
                            "G00X7.Y7.", "G00X8.Y8.", "G00X9.Y9.", "N180G00X1.Y1.", "M05"}));
  // Run without --safe-cuts first, to prove that this program does provoke the error. Its absence
  // from the safe check would otherwise say little.
  const BinaryOutcome check = RunPiped(folder.path(), {"--check", "--json", "PROG.NC", "20"}, "");
  EXPECT_NE(check.output.find(R"("code": "program-flow", "line": 14)"), std::string::npos)
      << check.output;
  const BinaryOutcome safeCheck =
      RunPiped(folder.path(), {"--check", "--safe-cuts", "--json", "PROG.NC", "20"}, "");
  EXPECT_NE(safeCheck.output.find(R"("after_part": 1, "after_line": 13,)"), std::string::npos)
      << safeCheck.output;
  EXPECT_EQ(safeCheck.output.find("program-flow"), std::string::npos) << safeCheck.output;
  const BinaryOutcome safe = RunPiped(folder.path(), {"--safe-cuts", "PROG.NC", "20"}, "");
  EXPECT_EQ(safe.exitStatus, 0) << safe.output;
  EXPECT_EQ(CountCrLfLines(folder.ReadFile("NUM_____.1--")), 15);  // 13 lines and the trailer
}

TEST(SafeCutsRun, ThePlanOfTheCheckIsWhatTheSplitWrites) {
  ScratchFolder folder;
  std::string program;
  // Thirty copies of 20 lines make 600 lines, so the plan has to stay in step with the split over
  // many cuts and not just the first.
  for (int feature = 0; feature < 30; ++feature) {
    program += ProgramWithCycleAtTheLimit();
  }
  folder.WriteFile("PROG.NC", program);
  const BinaryOutcome check =
      RunPiped(folder.path(), {"--check", "--safe-cuts", "--json", "PROG.NC", "20"}, "");
  const BinaryOutcome safe = RunPiped(folder.path(), {"--safe-cuts", "PROG.NC", "20"}, "");
  EXPECT_EQ(check.exitStatus, safe.exitStatus);
  // The stretch between the name and the bytes may not contain a closing brace, which keeps both
  // groups inside one part object.
  const std::regex part(R"re(\{"name": "([^"]+)", [^}]*"bytes": (\d+),)re");
  int parts = 0;
  for (auto it = std::sregex_iterator(check.output.begin(), check.output.end(), part);
       it != std::sregex_iterator(); ++it, ++parts) {
    const std::string name = (*it)[1];
    ASSERT_TRUE(folder.Exists(name)) << name;
    EXPECT_EQ(std::to_string(folder.ReadFile(name).size()), (*it)[2].str()) << name;
  }
  // Part 1 of such a program holds 17 input lines when cut by the limit, and safe cuts come
  // earlier still, so 600 lines need more than 30 parts. The bound also fails the test if the
  // pattern matched nothing.
  EXPECT_GT(parts, 30);
  int written = 0;
  // Adds 1 for each name that begins as a part's does and 0 for the input. Equal totals rule out a
  // part on disk that the plan did not mention.
  for (const std::string& name : folder.FileNames()) written += name.rfind("NUM_____.", 0) == 0;
  EXPECT_EQ(written, parts);
}

TEST(SafeCutsRun, SafePlacesTooFarApartForTheNamesStopAsTheSplitDoes) {
  ScratchFolder folder;
  // Feed moves alone, without a rapid anywhere, offer no safe place, and the small limit makes the
  // parts many. The number in a part's name has three places, as .1-- and .999 show, so the names
  // run out at 999 and the run stops with status 3, keeping the parts already written.
  std::vector<std::string> lines(1200, "G01X1.F200");
  folder.WriteFile("PROG.NC", Program(lines));
  const BinaryOutcome safe = RunPiped(folder.path(), {"--safe-cuts", "PROG.NC", "4"}, "");
  EXPECT_EQ(safe.exitStatus, 3);
  EXPECT_TRUE(folder.Exists("NUM_____.999"));
  EXPECT_EQ(folder.FileNames().size(), 1000u);  // the input and parts 1 to 999
}

TEST(SafeCutsRun, APartWithoutASafePlaceIsWrittenAndReported) {
  ScratchFolder folder;
  std::vector<std::string> lines = {"%100", "G90G17G40G80", "G01X0.Y0.Z-1.F100", "T1M06",
                                    "S1000M03"};
  for (int i = 0; i < 15; ++i) lines.push_back("G01X" + std::to_string(i) + ".F200");
  folder.WriteFile("PROG.NC", Program(lines));
  const BinaryOutcome safe = RunPiped(folder.path(), {"--safe-cuts", "PROG.NC", "20"}, "");
  // Status 4 here does not mean that the split gave up: both parts are there, and part 1 has the
  // 19 lines of a plain cut at the limit.
  EXPECT_EQ(safe.exitStatus, 4);
  EXPECT_TRUE(folder.Exists("NUM_____.2--"));
  EXPECT_EQ(CountCrLfLines(folder.ReadFile("NUM_____.1--")), 19);
  const std::vector<std::string> screen = Lines(safe.output);
  // Stops the test before the fixed indexes 13 and 14 could reach past the end of a shorter
  // screen. Those two lines are the heading for parts without a safe place to cut and the name of
  // part 1 under it.
  ASSERT_GE(screen.size(), 15u) << safe.output;
  EXPECT_EQ(screen[13], "    Без безопасного места разреза:");
  EXPECT_EQ(screen[14], "    NUM_____.1--");
}

}  // namespace

namespace {

// A facing pass that the limit 22 cuts at its last line but one: part 2
// opens with the restoring header of that place.
std::string FacingProgram() {
  return Program({"%3001",        "N10G90G17G40G80", "N20G71",       "N30T4M6",
                  "N40S2400M3",   "N50D4",           "N60M8",        "N70G00X0.Y0.Z20.",
                  "N80G00X5.Y5.", "N90G01Z-1.5F300", "N100X45.F600", "N110Y15.",
                  "N120X5.",      "N130Y25.",        "N140X45.",     "N150Y35.",
                  "N160X5.",      "N170Y45.",        "N180X45.",     "N190G00Z20.",
                  "N200M9",       "N210M5",          "N220M2"});
}

TEST(RestoreStateRun, EveryPartAfterTheFirstRebuildsTheStateOfItsCut) {
  ScratchFolder folder;
  folder.WriteFile("FACE.NC", FacingProgram());
  const BinaryOutcome run = RunPiped(folder.path(), {"--restore-state", "FACE.NC", "22"}, "");
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  const std::string first = folder.ReadFile("NUM_____.1--");
  // Part 1 ends with the cutting move to X45, then gets a retract to Z20 and its own end of
  // program.
  EXPECT_NE(first.find("\r\nN17X45.\r\nN18G90G00Z20.\r\nN19M02\r\n"), std::string::npos) << first;
  EXPECT_EQ(
      folder.ReadFile("NUM_____.2--"),
      Program({"START", "%3002", "N1G40G80G90G17G94G71", "N2T4M06", "N3D4", "N4", "N5S2400M03",
               "N6M08", "N7G00Z20.", "N8X45.Y45.", "N9G01Z18.5F200", "N10Z-1.5F100",
               "N11G17G94F600", "N12G90G01", "N13G00Z20.", "N14M9", "N15M5", "N16M2"}));
  EXPECT_FALSE(folder.Exists("NUM_____.3--"));
}

// Compensation from the first feed to the end: no part after the first has
// a line a header can rebuild, and the screen names them.
TEST(RestoreStateRun, APartWithoutARestorableLineIsNamedAndExits4) {
  ScratchFolder folder;
  std::vector<std::string> lines = {"%1",       "G90G17G40G80", "G71",          "T1M06",
                                    "S1000M03", "D1",           "G00X0.Y0.Z5.", "G01G41X1.Y1.F100"};
  // Thirty more moves with no G40 make 38 lines, enough for a third part at limit 25 while
  // compensation stays in force at each cut.
  for (int i = 0; i < 30; ++i) lines.push_back("X" + std::to_string(i) + ".Y1.");
  folder.WriteFile("COMP.NC", Program(lines));
  const BinaryOutcome run = RunPiped(folder.path(), {"--restore-state", "COMP.NC", "25"}, "");
  EXPECT_EQ(run.exitStatus, 4) << run.errors;
  EXPECT_NE(run.output.find("NUM_____.2--"), std::string::npos) << run.output;
  // The run goes on after the part it had to name, so the split is complete in spite of status 4.
  EXPECT_TRUE(folder.Exists("NUM_____.3--"));
}

TEST(RestoreStateRun, DoesNotGoWithSafeCuts) {
  // The folder is empty and A.NC does not exist. Status 2 thus also shows that the clash of
  // options is found before the input is looked for.
  ScratchFolder folder;
  const BinaryOutcome run =
      RunPiped(folder.path(), {"--restore-state", "--safe-cuts", "A.NC", "20"}, "");
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.errors.find("--restore-state"), std::string::npos) << run.errors;
}

// The check plans the restoring run: its parts are those the run writes,
// and each cut shows the header that rebuilds its state.
TEST(RestoreStateRun, TheCheckPlansTheRestoringRunByteForByte) {
  ScratchFolder folder;
  folder.WriteFile("FACE.NC", FacingProgram());
  const BinaryOutcome check =
      RunPiped(folder.path(), {"--check", "--json", "--restore-state", "FACE.NC", "22"}, "");
  EXPECT_EQ(check.exitStatus, 0) << check.errors;
  // Checked before the real run, because afterwards the parts would be there in any case.
  EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"FACE.NC"}));
  const BinaryOutcome run = RunPiped(folder.path(), {"--restore-state", "FACE.NC", "22"}, "");
  ASSERT_EQ(run.exitStatus, 0);
  for (const char* name : {"NUM_____.1--", "NUM_____.2--"}) {
    const std::string bytes = folder.ReadFile(name);
    const std::string planned = std::string("{\"name\": \"") + name + "\"";
    const std::size_t at = check.output.find(planned);
    ASSERT_NE(at, std::string::npos) << check.output;
    // The search starts at the part's own name, so the figures of an earlier part cannot match.
    // Both numbers are taken from the file just written, which ties the plan to the actual bytes.
    EXPECT_NE(check.output.find("\"lines\": " + std::to_string(CountCrLfLines(bytes)) +
                                    ", \"bytes\": " + std::to_string(bytes.size()),
                                at),
              std::string::npos)
        << name << "\n"
        << check.output;
  }
  EXPECT_NE(check.output.find(R"("restored_header": ["N1G40G80G90G17G94G71", "N2T4M06", "N3D4")"),
            std::string::npos)
      << check.output;
  EXPECT_NE(check.output.find(R"("first_line": 20, "last_line": 23, "lines": 18)"),
            std::string::npos)
      << check.output;
}

}  // namespace

namespace {

// After a broken tool: the facing pass again from line 14 on, in one part.
TEST(FromLineRun, WritesTheProgramFromItsLineWithTheHeaderOfTheStateBeforeIt) {
  ScratchFolder folder;
  folder.WriteFile("FACE.NC", FacingProgram());
  // The limit of 99 is far above what is left of the program, so the rest fits into one part and
  // the result shows the header and the remaining lines alone.
  const BinaryOutcome run = RunPiped(folder.path(), {"--from", "14", "FACE.NC", "99"}, "");
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(folder.ReadFile("NUM_____.1--"),
            Program({"START",         "%3002",          "N1G40G80G90G17G94G71",
                     "N2T4M06",       "N3D4",           "N4",
                     "N5S2400M03",    "N6M08",          "N7G00Z20.",
                     "N8X5.Y15.",     "N9G01Z18.5F200", "N10Z-1.5F100",
                     "N11G17G94F600", "N12G90G01",      "N13Y25.",
                     "N14X45.",       "N15Y35.",        "N16X5.",
                     "N17Y45.",       "N18X45.",        "N19G00Z20.",
                     "N20M9",         "N21M5",          "N22M2"}));
  EXPECT_FALSE(folder.Exists("NUM_____.2--"));
  EXPECT_NE(run.output.find("(--from 14)"), std::string::npos) << run.output;
}

// A line whose state no header can rebuild is refused before any part is
// written, naming the latest earlier line that can be.
TEST(FromLineRun, ALineInsideCompensationIsRefusedWithAnEarlierOne) {
  ScratchFolder folder;
  folder.WriteFile("COMP.NC", Program({"%1", "G90G17G40G80", "G71", "T1M06", "S1000M03", "D1",
                                       "G00X0.Y0.Z5.", "G00X1.Y1.", "G01G41X2.Y1.F100", "X3.Y1.",
                                       "X4.Y1.", "G40X5.Y1.", "M02"}));
  // Puts a file where the run would write its first part. Finding its text unchanged afterwards
  // shows that the refusal came before the output was opened.
  folder.WriteFile("NUM_____.1--", "an earlier part\r\n");
  const BinaryOutcome run = RunPiped(folder.path(), {"--from", "11", "COMP.NC", "99"}, "");
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.errors.find("--from 11: cutter compensation is in force; --from 9 can be"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(folder.ReadFile("NUM_____.1--"), "an earlier part\r\n");

  const BinaryOutcome beyond = RunPiped(folder.path(), {"--from", "40", "COMP.NC", "99"}, "");
  EXPECT_EQ(beyond.exitStatus, 2);
  EXPECT_NE(beyond.errors.find("the input has only 13 lines"), std::string::npos) << beyond.errors;
}

}  // namespace
