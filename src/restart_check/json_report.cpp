/*
 * Builds one JSON document as a single string, appending keys and values in a fixed order while
 * walking the report's parts, then its cuts, then the findings of the whole run. Free text passes
 * through Quoted, which adds the quotes and escapes, while numbers and null go in bare.
 * FindingsArray serves both the findings of a cut and those of the run, so the two have the same
 * shape. The report is only read, and nothing is kept between calls.
 */
#include "restart_check/json_report.h"

#include <cstdio>
#include <string_view>

namespace {

// Writes UTF-8 in one or two bytes, which is enough up to 0x7FF; Quoted passes at most 0xFF. For
// 0xE4 the top bits give 0xC0 | 3 = 0xC3 and the low six give 0x80 | 0x24 = 0xA4.
void AppendCodePoint(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A JSON string. A byte from 0x80 on stands for the code point of its value,
// so a text in any single-byte code page gives valid UTF-8.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, a byte such as 0xE4 would be negative and pass the test below 0x20, so
    // the comparison needs the unsigned value.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      AppendCodePoint(out, byte);
    }
  }
  return out + "\"";
}

std::string Number(std::uint64_t value) { return std::to_string(value); }

// The texts carry their own JSON quotes and are appended as they are; passing them through Quoted
// would escape those quotes.
std::string_view LevelText(FindingLevel level) {
  switch (level) {
    case FindingLevel::kError:
      return "\"error\"";
    case FindingLevel::kWarning:
      return "\"warning\"";
    case FindingLevel::kNote:
      return "\"note\"";
  }
  return "\"error\"";
}

std::string LineOrNull(std::uint64_t line) { return line == kNoLine ? "null" : Number(line); }

std::string FindingsArray(const std::vector<Finding>& findings) {
  std::string out = "[";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& finding = findings[i];
    out += i == 0 ? "" : ", ";
    out += "{\"level\": ";
    out += LevelText(finding.level);
    out += ", \"code\": " + Quoted(finding.code) + ", \"line\": " + LineOrNull(finding.line) +
           ", \"message\": " + Quoted(finding.message) +
           ", \"program_has\": " + Quoted(finding.programHas) +
           ", \"restart_gives\": " + Quoted(finding.restartGives) + "}";
  }
  return out + "]";
}

// Tests for presence, not value: a block number 0 is written as 0.
std::string BlockOrNull(const std::optional<std::int64_t>& block) {
  return block ? std::to_string(*block) : "null";
}

}  // namespace

std::string JsonReport(const CheckReport& report) {
  std::string out = "{\"input\": " + Quoted(report.input) + ", \"limit\": " + Quoted(report.limit) +
                    ",\n \"parts\": [";
  for (std::size_t i = 0; i < report.parts.size(); ++i) {
    const PlannedPart& part = report.parts[i];
    // A part without lines has its first line after its last; both are then written as null, while
    // its line and byte counts are still given.
    const bool empty = part.firstLine > part.lastLine;
    out += i == 0 ? "\n  " : ",\n  ";
    out += "{\"name\": " + Quoted(part.written.name) +
           ", \"first_line\": " + (empty ? "null" : Number(part.firstLine)) +
           ", \"last_line\": " + (empty ? "null" : Number(part.lastLine)) +
           ", \"lines\": " + Number(part.written.lines) +
           ", \"bytes\": " + Number(part.written.bytes) +
           ", \"first_block\": " + BlockOrNull(part.firstBlock) +
           ", \"last_block\": " + BlockOrNull(part.lastBlock) + "}";
  }
  out += "],\n \"cuts\": [";
  for (std::size_t i = 0; i < report.cuts.size(); ++i) {
    const CutReport& cut = report.cuts[i];
    out += i == 0 ? "\n  " : ",\n  ";
    out += "{\"after_part\": " + Number(cut.afterPart) +
           ", \"after_line\": " + Number(cut.afterLine) +
           ", \"header\": {\"x\": " + Quoted(cut.header.x) + ", \"y\": " + Quoted(cut.header.y) +
           ", \"z\": " + Quoted(cut.header.z) +
           ", \"approach_z\": " + Quoted(cut.header.approachZ) + "}, ";
    // The key is left out when there is nothing to list, so a reader must allow for its absence.
    if (!cut.restoredHeader.empty()) {
      out += "\"restored_header\": [";
      for (std::size_t k = 0; k < cut.restoredHeader.size(); ++k) {
        out += (k == 0 ? "" : ", ") + Quoted(cut.restoredHeader[k]);
      }
      out += "], ";
    }
    out += "\"findings\": " + FindingsArray(cut.findings) + "}";
  }
  const std::string& advice = report.startStateAdvice.words;
  out += "],\n \"run_findings\": " + FindingsArray(report.runFindings) +
         ",\n \"start_state_advice\": " + (advice.empty() ? "null" : Quoted(advice)) +
         ",\n \"errors\": " + std::to_string(CountFindings(report, FindingLevel::kError)) +
         ", \"warnings\": " + std::to_string(CountFindings(report, FindingLevel::kWarning)) +
         ", \"notes\": " + std::to_string(CountFindings(report, FindingLevel::kNote)) + "}\n";
  return out;
}
