#include "split_run_model.h"

#include <array>
#include <cstddef>
#include <string>

#include "numtext/number_conversions.h"
#include "numtext/number_to_text.h"
#include "numtext/text_to_number.h"
#include "run_control/run_time_error.h"
#include "split/next_part.h"

namespace {

constexpr FailPlace kModelPlace{999};
// The last part the naming rule can name; the status the run then ends
// with (kPartLimitExitStatus) is the program's own choice.
constexpr int kLastNamedPart = 999;
constexpr long long kRestartBlockNumber = 8;

// Ends the model's run the way the real one ends.
struct ModelStop {
  ExpectedRun::End end;
  int number;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsValueByte(char c) { return c >= '+' && c <= '9'; }  // + , - . / 0..9

// The written form of a whole number of the run (block, program and part
// numbers, never negative where they are written): its decimal digits.
std::string Whole(long long n) { return std::to_string(n); }

std::size_t CountRun(std::string_view text, std::size_t from, std::size_t most,
                     bool (*fits)(char)) {
  std::size_t count = 0;
  while (count < most && from + count < text.size() && fits(text[from + count])) ++count;
  return count;
}

class Model {
 public:
  Model(const std::vector<Text>& lines, ExpectedRun& result) : lines_(lines), result_(result) {
    for (std::size_t i = 0; i < leadLines_.size() && i < lines.size(); ++i)
      leadLines_[i] = lines[i];
  }

  void Run(std::string_view typedLimit) {
    // The limit: the number at the start of the typed line, stored (error 6
    // beyond a float), taken down to a whole number, minus 5.
    Number limit = 0;
    try {
      limit = StoreNumber(TextToNumber(typedLimit).value, kModelPlace);
    } catch (const RunTimeError& failure) {
      throw ModelStop{ExpectedRun::End::kRunTimeError, failure.errorNumber()};
    }
    maxBlock_ = StoreNumber(FloorNumber(limit) - 5, kModelPlace);

    result_.parts.emplace_back();
    bool partFull = false;
    for (const Text& line : lines_) {
      // A full part gives way to the next only for a line to copy into it.
      if (partFull) StartNextPart();
      ScanProgramNumber(line);
      ScanAxisWords(line);
      Write(linesCopied_ < 2 ? line : Slash(line) + "N" + Whole(blockNumber_) + BlockRest(line));
      ++blockNumber_;
      ++linesCopied_;
      partFull = static_cast<long double>(maxBlock_) < static_cast<long double>(blockNumber_);
    }
  }

 private:
  void Write(const std::string& line) { result_.parts.back() += line + "\r\n"; }

  // The block-delete slash that begins a line, kept in front of its number.
  static std::string Slash(std::string_view line) { return line.starts_with('/') ? "/" : ""; }

  // The line after its slash, when it begins (after blanks) with an N: what
  // follows the blanks, the N and up to seven digits; any other line whole.
  static std::string BlockRest(std::string_view line) {
    if (line.starts_with('/')) line.remove_prefix(1);
    std::size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at == line.size() || line[at] != 'N') return std::string(line);
    const std::size_t start = at + 1 + CountRun(line, at + 1, 7, IsDigit);
    return std::string(line.substr(start));
  }

  // The first `letter` of the line outside comments, which run from "(" to
  // ")" or to the line's end; npos for none. Byte by byte.
  static std::size_t FindOutsideComments(std::string_view line, char letter) {
    bool inComment = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (inComment) {
        inComment = line[i] != ')';
      } else if (line[i] == '(') {
        inComment = true;
      } else if (line[i] == letter) {
        return i;
      }
    }
    return std::string_view::npos;
  }

  // The digits after the first "%" (at most seven; none gives 0).
  void ScanProgramNumber(std::string_view line) {
    const std::size_t percent = FindOutsideComments(line, '%');
    if (percent == std::string_view::npos) return;
    const std::size_t digits = CountRun(line, percent + 1, 7, IsDigit);
    programNumber_ = digits == 0 ? 0 : std::stoll(std::string(line.substr(percent + 1, digits)));
  }

  // After the first X, Y and Z: up to nine value bytes, when there is one.
  void ScanAxisWords(std::string_view line) {
    static constexpr char kLetters[] = {'X', 'Y', 'Z'};
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const std::size_t letter = FindOutsideComments(line, kLetters[axis]);
      if (letter == std::string_view::npos) continue;
      const std::size_t length = CountRun(line, letter + 1, 9, IsValueByte);
      if (length > 0) axisText_[axis] = std::string(line.substr(letter + 1, length));
    }
  }

  void StartNextPart() {
    Write("N" + Whole(blockNumber_) + "G00Z50.");
    Write("N" + Whole(blockNumber_ + 1) + "M02");
    blockNumber_ = kRestartBlockNumber;
    if (partNumber_ >= kLastNamedPart)
      throw ModelStop{ExpectedRun::End::kHalted, kPartLimitExitStatus};
    ++partNumber_;
    result_.parts.emplace_back();

    ++programNumber_;
    Write("START");
    Write("%" + Whole(programNumber_));
    Write("N1D1");
    Write(Slash(leadLines_[3]) + "N2" + BlockRest(leadLines_[3]));
    Write(Slash(leadLines_[4]) + "N3" + BlockRest(leadLines_[4]));
    Write("N4G00X0.Y0.");
    Write("N5G00X" + axisText_[0] + "Y" + axisText_[1]);
    // 20 above the last Z, summed in the extended format; the number's text
    // is the one thing taken from the number-text code.
    const Text height = NumberToText(20 + TextToNumber(axisText_[2]).value, kModelPlace);
    Write("N6G01Z" + (height.front() == ' ' ? height.substr(1) : height) + "F200");
    Write("N7Z" + axisText_[2] + "F100");
  }

  const std::vector<Text>& lines_;
  ExpectedRun& result_;
  std::array<std::string, 6> leadLines_;
  std::array<std::string, 3> axisText_;
  Number maxBlock_ = 0;
  long long blockNumber_ = -1;
  long long linesCopied_ = 0;
  long long partNumber_ = 1;
  long long programNumber_ = 0;
};

}  // namespace

ExpectedRun ModelSplitRun(const std::vector<Text>& inputLines, std::string_view typedLimit) {
  ExpectedRun result;
  Model model(inputLines, result);
  try {
    model.Run(typedLimit);
  } catch (const ModelStop& stop) {
    result.end = stop.end;
    result.number = stop.number;
  }
  return result;
}

std::string PartName(int partNumber) {
  std::string suffix = Whole(partNumber) + "---";
  suffix.resize(3);
  return "NUM_____." + suffix;
}
