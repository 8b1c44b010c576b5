/*
 * Builds regular test programs, predicts the parts a split should make of them, and judges parts
 * found on disk against that prediction. XLine is the single source of line text, so the input
 * from ProgramOfXLines and the parts from PartsOfXLines agree. StoppedRunMismatch compares part by
 * part and leaves the last one to IsWholeLinePrefix.
 */
#include "program_parts.h"

namespace {

std::string XLine(int i) { return "G01X" + std::to_string(i) + "."; }

}  // namespace

std::string ProgramOfXLines(int lineCount) {
  std::string program;
  for (int i = 1; i <= lineCount; ++i) program += XLine(i) + "\r\n";
  return program;
}

std::vector<std::string> PartsOfXLines(int lineCount, long long limit) {
  const long long maxBlock = limit - 5;
  std::vector<std::string> parts(1);
  auto write = [&](const std::string& line) { parts.back() += line + "\r\n"; };
  long long blockNumber = -1;
  for (int i = 1; i <= lineCount; ++i) {
    // The first two lines of the run stay as they are, wherever they land.
    write(i <= 2 ? XLine(i) : "N" + std::to_string(blockNumber) + XLine(i));
    ++blockNumber;
    // A full part is closed only when a line is left for the next one.
    if (maxBlock < blockNumber && i < lineCount) {
      write("N" + std::to_string(blockNumber) + "G00Z50.");
      write("N" + std::to_string(blockNumber + 1) + "M02");
      parts.emplace_back();
      // Taken after the new part is added, so the second part gets %1.
      const int program = static_cast<int>(parts.size()) - 1;
      write("START");
      write("%" + std::to_string(program));
      write("N1D1");
      write(lineCount >= 4 ? "N2" + XLine(4) : "N2");
      write(lineCount >= 5 ? "N3" + XLine(5) : "N3");
      write("N4G00X0.Y0.");
      write("N5G00X" + std::to_string(i) + ".Y");
      write("N6G01Z20F200");
      write("N7ZF100");
      // The header used N1 to N7. At least one line is copied before the next check, even when
      // maxBlock is below 8.
      blockNumber = 8;
    }
  }
  return parts;
}

std::string PartName(int partNumber) {
  std::string suffix = std::to_string(partNumber) + "---";
  // Pads and cuts to three characters: 2 gives "2--", 12 gives "12-", 999 stays whole.
  suffix.resize(3);
  return "NUM_____." + suffix;
}

bool IsWholeLinePrefix(const std::string& written, const std::string& expected) {
  if (written.size() > expected.size() || expected.compare(0, written.size(), written) != 0)
    return false;
  // The size test keeps size() - 2 from wrapping around on a single byte.
  return written.empty() || written.size() == expected.size() ||
         (written.size() >= 2 && written.compare(written.size() - 2, 2, "\r\n") == 0);
}

std::string StoppedRunMismatch(const std::vector<std::string>& written,
                               const std::vector<std::string>& expected) {
  // Also keeps expected[i] in range below.
  if (written.size() >= expected.size()) return "the run went on to its end";
  std::string mismatch;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const bool last = i + 1 == written.size();
    const bool fits = last ? IsWholeLinePrefix(written[i], expected[i]) : written[i] == expected[i];
    if (!fits) {
      mismatch +=
          PartName(static_cast<int>(i) + 1) +
          (last ? " (the last) does not hold whole lines of its own\n" : " is not complete\n");
    }
  }
  return mismatch;
}
