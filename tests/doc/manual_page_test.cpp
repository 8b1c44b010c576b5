// The manual page against the program: it renders without a warning, and its
// OPTIONS and EXIT STATUS sections name exactly what `ncsplit --help` names,
// so an option or a status added to the program without its documentation
// (or the other way round) fails here.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/binary_run.h"

#ifndef NCSPLIT_MANUAL_PAGE
#error "NCSPLIT_MANUAL_PAGE must name the configured manual page"
#endif

namespace {

struct CommandResult {
  int exitStatus;      // -1 when the command did not exit normally
  std::string output;  // standard output and standard error together
};

CommandResult RunCommand(const std::string& command) {
  CommandResult result{-1, {}};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    result.output.append(buffer, count);
  const int status = pclose(pipe);
  if (status != -1 && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  return result;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::vector<std::string> PageLines() {
  std::ifstream in(NCSPLIT_MANUAL_PAGE);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of section `name`, from its .SH line to the next one.
std::vector<std::string> Section(const std::vector<std::string>& page, const std::string& name) {
  std::vector<std::string> lines;
  bool inside = false;
  for (const std::string& line : page) {
    if (line.rfind(".SH", 0) == 0) {
      std::string title = line.substr(3);
      title.erase(0, title.find_first_not_of(" \""));
      title.erase(title.find_last_not_of(" \"") + 1);
      inside = title == name;
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return lines;
}

// The text a line of roff shows: the arguments of a font macro (.B, .BR,
// ...) joined as the macro joins them, without font changes and escapes.
std::string ShownText(const std::string& line) {
  std::string text = line;
  if (!line.empty() && line[0] == '.') {
    std::istringstream words(line);
    std::string macro;
    words >> macro;
    const bool alternating = macro.size() == 3;  // .BR, .RB, .IR, ...: no blank between
    std::vector<std::string> arguments;
    std::string rest;
    std::getline(words, rest);
    for (std::size_t at = 0; at < rest.size();) {
      if (rest[at] == ' ') {
        ++at;
      } else if (rest[at] == '"') {
        const std::size_t end = rest.find('"', at + 1);
        arguments.push_back(rest.substr(at + 1, end - at - 1));
        at = end == std::string::npos ? rest.size() : end + 1;
      } else {
        const std::size_t end = rest.find(' ', at);
        arguments.push_back(rest.substr(at, end - at));
        at = end == std::string::npos ? rest.size() : end;
      }
    }
    text.clear();
    for (const std::string& argument : arguments) {
      if (!text.empty() && !alternating) text += ' ';
      text += argument;
    }
  }
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
  text = std::regex_replace(text, std::regex(R"(\\[&%])"), "");
  return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// The shown texts of the tags of the .TP paragraphs in a section.
std::vector<std::string> Tags(const std::vector<std::string>& section) {
  std::vector<std::string> tags;
  for (std::size_t i = 0; i + 1 < section.size(); ++i) {
    if (section[i] == ".TP") tags.push_back(ShownText(section[i + 1]));
  }
  return tags;
}

// Option names in a text: -x or --word (a bare -- ends the options and is
// no option of its own).
std::set<std::string> OptionNames(const std::string& text) {
  static const std::regex option(R"((^|[\s,])(--?[A-Za-z][A-Za-z0-9-]*))");
  std::set<std::string> names;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), option);
       match != std::sregex_iterator(); ++match) {
    names.insert((*match)[2]);
  }
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first column of a two-space indented list line ("  --help     show
// ..." gives "--help"); empty for other lines, continuation lines included.
std::string FirstColumn(const std::string& line) {
  if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') return "";
  return line.substr(2, line.find("  ", 2) - 2);
}

std::string HelpText() {
  const CommandResult help = RunCommand(Quoted(BinaryPath()) + " --help");
  EXPECT_EQ(help.exitStatus, 0) << help.output;
  return help.output;
}

std::string Listed(const std::set<std::string>& names) {
  std::string listed;
  for (const std::string& name : names) listed += " '" + name + "'";
  return listed.empty() ? " none" : listed;
}

// Fails with the names that only one side has.
void ExpectSameNames(const std::set<std::string>& help, const std::set<std::string>& page,
                     const std::string& what) {
  std::set<std::string> onlyHelp, onlyPage;
  for (const std::string& name : help) {
    if (page.count(name) == 0) onlyHelp.insert(name);
  }
  for (const std::string& name : page) {
    if (help.count(name) == 0) onlyPage.insert(name);
  }
  EXPECT_TRUE(onlyHelp.empty() && onlyPage.empty())
      << what << " listed by --help but missing from the manual page:" << Listed(onlyHelp) << "\n"
      << what << " in the manual page but not listed by --help:" << Listed(onlyPage);
}

// The option words of one form of the command line, in their order, as
// "ncsplit --check [--json] ... FILE LIMIT" gives "--check --json ...".
std::string OptionWordsInOrder(const std::string& form) {
  static const std::regex option(R"((^|[\s\[])(--?[A-Za-z][A-Za-z0-9-]*))");
  std::string words;
  for (auto match = std::sregex_iterator(form.begin(), form.end(), option);
       match != std::sregex_iterator(); ++match) {
    words += (words.empty() ? "" : " ") + (*match)[2].str();
  }
  return words;
}

// The forms of the help's "Usage:" lines, a line indented further than
// "ncsplit" going on with the form above it.
std::vector<std::string> HelpUsageForms(const std::vector<std::string>& help) {
  std::vector<std::string> forms;
  for (const std::string& line : help) {
    const bool usage = line.rfind("Usage:", 0) == 0;
    if (!usage && (forms.empty() || line.rfind(" ", 0) != 0)) break;
    const std::string text = usage ? line.substr(6) : line;
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) break;
    if (text.compare(start, 8, "ncsplit ") == 0) {
      forms.push_back(text.substr(start));
    } else {
      forms.back() += " " + text.substr(start);
    }
  }
  return forms;
}

// The forms of the SYNOPSIS, one from each .br to the next.
std::vector<std::string> SynopsisForms(const std::vector<std::string>& synopsis) {
  std::vector<std::string> forms(1);
  for (const std::string& line : synopsis) {
    if (line == ".br") {
      forms.emplace_back();
    } else {
      forms.back() += (forms.back().empty() ? "" : " ") + ShownText(line);
    }
  }
  return forms;
}

TEST(ManualPage, RendersWithoutAWarning) {
  const CommandResult groff =
      RunCommand(std::string("groff -man -Tutf8 -ww -z ") + Quoted(NCSPLIT_MANUAL_PAGE));
  ASSERT_NE(groff.exitStatus, 127) << "this test needs groff (Debian package groff-base)";
  EXPECT_EQ(groff.exitStatus, 0) << groff.output;
  EXPECT_EQ(groff.output, "") << "groff's warnings on " << NCSPLIT_MANUAL_PAGE;
}

TEST(ManualPage, OptionsAreThoseOfTheHelp) {
  std::set<std::string> helpOptions;
  for (const std::string& line : Lines(HelpText())) {
    const std::string column = FirstColumn(line);
    if (!column.empty() && column[0] == '-') helpOptions.merge(OptionNames(column));
  }
  std::set<std::string> pageOptions;
  for (const std::string& tag : Tags(Section(PageLines(), "OPTIONS"))) {
    pageOptions.merge(OptionNames(tag));
  }
  // Both readings must find the options every build has.
  ASSERT_EQ(helpOptions.count("--help"), 1u) << Listed(helpOptions);
  ASSERT_EQ(pageOptions.count("--version"), 1u) << Listed(pageOptions);
  ExpectSameNames(helpOptions, pageOptions, "options");
}

TEST(ManualPage, ExitStatusesAreThoseOfTheHelp) {
  const std::vector<std::string> help = Lines(HelpText());
  std::set<std::string> helpStatuses;
  bool inList = false;
  for (const std::string& line : help) {
    if (line == "Exit status:") {
      inList = true;
    } else if (inList && line.rfind("  ", 0) != 0) {
      inList = false;
    } else if (inList && !FirstColumn(line).empty()) {
      helpStatuses.insert(FirstColumn(line));
    }
  }
  std::set<std::string> pageStatuses;
  for (const std::string& tag : Tags(Section(PageLines(), "EXIT STATUS"))) pageStatuses.insert(tag);
  ASSERT_EQ(helpStatuses.count("130"), 1u) << Listed(helpStatuses);
  ASSERT_EQ(pageStatuses.count("0"), 1u) << Listed(pageStatuses);
  ExpectSameNames(helpStatuses, pageStatuses, "exit statuses");
}

// Every form of the help's usage is a form of the SYNOPSIS with the same
// options in the same places, and the SYNOPSIS has --help and --version
// besides.
TEST(ManualPage, SynopsisIsTheUsageOfTheHelp) {
  std::vector<std::string> helpForms;
  for (const std::string& form : HelpUsageForms(Lines(HelpText()))) {
    helpForms.push_back(OptionWordsInOrder(form));
  }
  helpForms.push_back("--help");
  helpForms.push_back("--version");
  std::vector<std::string> pageForms;
  for (const std::string& form : SynopsisForms(Section(PageLines(), "SYNOPSIS"))) {
    pageForms.push_back(OptionWordsInOrder(form));
  }
  ASSERT_GE(helpForms.size(), 3u);
  EXPECT_EQ(pageForms, helpForms) << "the options of each form of the command line, in order";
}

}  // namespace
