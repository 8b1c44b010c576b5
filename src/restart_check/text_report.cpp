/*
 * Builds the report as one string, in reading order: a heading with counts, the table of parts, a
 * section per cut, the findings of the run, the closing counts and the advice on the start state.
 * TextReport appends partly to the Writer's string directly and partly through the Writer's
 * methods, so statement order is text order. The Writer alone decides whether colour is written.
 */
#include "restart_check/text_report.h"

#include <algorithm>
#include <string_view>

namespace {

// A colour stays in force on the terminal until kPlain resets it, so Coloured writes the two as a
// pair.
constexpr std::string_view kRed = "\x1b[31m";
constexpr std::string_view kYellow = "\x1b[33m";
constexpr std::string_view kGreen = "\x1b[32m";
constexpr std::string_view kCyan = "\x1b[36m";
constexpr std::string_view kPlain = "\x1b[0m";

// Appends `text`, then blanks up to `width` (left-aligned), or blanks first
// (right-aligned). Appended in place: building padded copies makes GCC 12
// warn falsely about the copies once it sees the whole program.
void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
  // Text longer than the column is kept whole and pushes the rest of the row along. The test also
  // keeps the unsigned subtraction from wrapping round to a huge count.
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

void AppendRightAligned(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}

std::string Range(std::uint64_t first, std::uint64_t last) {
  if (first > last) return "-";
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

// Only firstBlock is tested, so a part that has it must have lastBlock too.
std::string BlockRange(const PlannedPart& part) {
  if (!part.firstBlock) return "-";
  return Range(static_cast<std::uint64_t>(*part.firstBlock),
               static_cast<std::uint64_t>(*part.lastBlock));
}

// Zero takes the plural: "0 errors", "1 error", "2 errors". Only words that add a plain s fit.
std::string Plural(int count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

class Writer {
 public:
  explicit Writer(bool colour) : colour_(colour) {}

  // The reference is good only while the Writer lives.
  std::string& out() { return out_; }

  void Coloured(std::string_view colour, std::string_view text) {
    if (colour_) out_ += colour;
    out_ += text;
    if (colour_) out_ += kPlain;
  }

  void FindingLine(const Finding& finding) {
    // A new level needs a row here; without one its findings would print with no level word.
    const struct {
      FindingLevel level;
      std::string_view text;
      std::string_view colour;
    } kLevels[] = {{FindingLevel::kError, "error", kRed},
                   {FindingLevel::kWarning, "warning", kYellow},
                   {FindingLevel::kNote, "note", kCyan}};
    out_ += "  ";
    for (const auto& level : kLevels) {
      if (level.level != finding.level) continue;
      std::string padded;
      // Padded before it is coloured, because the escapes count as bytes: "error" with its 9 bytes
      // of escapes is 14 long, and would get no blanks in a column of 8.
      AppendPadded(padded, level.text, 8);
      Coloured(level.colour, padded);
    }
    out_ += ' ';
    AppendPadded(out_, finding.code, 20);
    out_ += ' ';
    out_ += finding.line == kNoLine ? "" : "line " + std::to_string(finding.line) + ": ";
    out_ += finding.message;
    if (!finding.programHas.empty()) {
      out_ +=
          "; program has " + finding.programHas + " / the restart gives " + finding.restartGives;
    }
    out_ += '\n';
  }

 private:
  bool colour_;
  std::string out_;
};

// One line, after the count: the option that states the cause of errors
// found at every cut, if the control does start in that state.
void AppendAdvice(std::string& out, const StartStateAdvice& advice) {
  if (advice.causes.empty()) return;
  out += advice.causes.size() == 1 ? "Every cut has the error " : "Every cut has the errors ";
  for (std::size_t i = 0; i < advice.causes.size(); ++i) {
    const Finding& cause = advice.causes[i];
    // Three causes read "a, b and c", two read "a and b".
    out += i == 0 ? "" : i + 1 == advice.causes.size() ? " and " : ", ";
    out += cause.code + (cause.line == kNoLine ? "" : " of line " + std::to_string(cause.line));
  }
  // Several words hold a blank and are quoted, so that the shell passes them as one argument: G91
  // stays bare, "G91 G20" does not.
  const bool one = advice.words.find(' ') == std::string::npos;
  out += ": if the control starts every program in " + advice.words +
         ", say so with --start-state " + (one ? advice.words : "\"" + advice.words + "\"") + "\n";
}

}  // namespace

std::string TextReport(const CheckReport& report, bool colour) {
  Writer writer(colour);
  std::string& out = writer.out();
  out += "Restart check of " + report.input + ", limit " + report.limit + ": " +
         Plural(static_cast<int>(report.parts.size()), "part") + ", " +
         Plural(static_cast<int>(report.cuts.size()), "cut") + "\n\n";

  // The headings are spaced by hand to the widths used below, 14, 19, 19, 5 and 13; change both
  // together.
  out += "Part          Input lines        N numbers          Lines        Bytes\n";
  for (const PlannedPart& part : report.parts) {
    AppendPadded(out, part.written.name, 14);
    AppendPadded(out, Range(part.firstLine, part.lastLine), 19);
    AppendPadded(out, BlockRange(part), 19);
    AppendRightAligned(out, std::to_string(part.written.lines), 5);
    AppendRightAligned(out, std::to_string(part.written.bytes), 13);
    out += '\n';
  }

  for (const CutReport& cut : report.cuts) {
    // Parts are counted from 1 but indexed from 0, so after part 1 parts[1] is the second part,
    // the one that begins here. afterPart must stay below the number of parts.
    out += "\nCut " + std::to_string(cut.afterPart) + ", after input line " +
           std::to_string(cut.afterLine) + " (" + report.parts[cut.afterPart].written.name +
           " begins)\n";
    // A cut with a restoring header shows that instead of the X, Y and Z line, and with no
    // findings it ends after the header.
    if (!cut.restoredHeader.empty()) {
      // The header that rebuilds the state, as the part will hold it.
      out += "  restoring header:\n";
      for (const std::string& line : cut.restoredHeader) out += "    " + line + "\n";
      for (const Finding& finding : cut.findings) writer.FindingLine(finding);
      continue;
    }
    out += "  header: X " + cut.header.x + "  Y " + cut.header.y + "  Z " + cut.header.z +
           "  approach Z " + cut.header.approachZ + "\n";
    if (cut.findings.empty()) {
      out += "  ";
      writer.Coloured(kGreen, "no findings");
      out += "\n";
    }
    for (const Finding& finding : cut.findings) writer.FindingLine(finding);
  }

  if (!report.runFindings.empty()) {
    out += "\nThe whole run\n";
    for (const Finding& finding : report.runFindings) writer.FindingLine(finding);
  }

  // Errors and warnings are printed even when there are none, so a clean run ends with "0 errors,
  // 0 warnings".
  out += "\n" + Plural(CountFindings(report, FindingLevel::kError), "error") + ", " +
         Plural(CountFindings(report, FindingLevel::kWarning), "warning");
  // Notes are not counted with the others; a report without any says nothing of them.
  if (const int notes = CountFindings(report, FindingLevel::kNote))
    out += ", " + Plural(notes, "note");
  out += "\n";
  AppendAdvice(out, report.startStateAdvice);
  // `out` refers to the Writer's own string, so this returns a copy before the Writer goes.
  return out;
}
