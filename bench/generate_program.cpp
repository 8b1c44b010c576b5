// Writes a milling part program of a given number of lines for the benchmark.
//
//   generate_program LINES SEED FILE
//
// The program reads as a CAM system writes one: a "%" program-number line,
// two set-up blocks, the tool change and the spindle start as lines 4 and 5,
// then pockets and contours of N-numbered G00/G01/G02/G03 blocks with X, Y
// and Z words in the forms controls accept (12.5, -3., +5, .25, 100), feed
// words, comments in parentheses, and every line ended by CR LF. The same
// LINES and SEED give the same bytes on every machine: the random numbers come
// from splitmix64 and are turned into values by plain integer arithmetic, not
// by the library's distributions, whose results differ between libraries.
//
// Nothing is written that would stop a split early: no line is a lone "N" or
// ends with its first "%", and every line is far below 255 bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  // A whole number from lo to hi, both included. The modulo bias is far
  // below anything a benchmark input could show.
  std::int64_t Between(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }

  // True in `percent` cases out of a hundred.
  bool Chance(int percent) { return Between(1, 100) <= percent; }

 private:
  std::uint64_t state_;
};

// A length in thousandths of a millimetre written as an NC value word. Most
// values take the plain form with a decimal point (12.5, -3., 0.25); some
// take the other forms a control reads: a leading point (.25), a plus sign
// (+5) or no point at all for a whole number (100).
std::string ValueText(std::int64_t thousandths, Random& random) {
  const bool negative = thousandths < 0;
  const std::uint64_t magnitude = negative ? -thousandths : thousandths;
  const std::uint64_t whole = magnitude / 1000;
  std::uint64_t fraction = magnitude % 1000;

  std::string fractionDigits;
  if (fraction != 0) {
    fractionDigits = std::to_string(1000 + fraction).substr(1);  // always three digits
    while (fractionDigits.back() == '0') fractionDigits.pop_back();
  }

  const int form = static_cast<int>(random.Between(1, 10));
  std::string text = negative ? "-" : "";
  if (form == 1 && !negative && magnitude != 0) text = "+";

  if (form == 2 && fraction == 0) return text + std::to_string(whole);               // 100
  if (form == 3 && whole == 0 && fraction != 0) return text + "." + fractionDigits;  // .25
  return text + std::to_string(whole) + "." + fractionDigits;  // 12.5, -3., 0.25
}

// A coordinate of the given range, kept to the coarse steps a drawing gives
// (whole millimetres, halves, tenths) more often than to thousandths.
std::int64_t Coordinate(std::int64_t loMillimetres, std::int64_t hiMillimetres, Random& random) {
  static const std::int64_t kSteps[] = {1000, 1000, 500, 100, 100, 10, 1};
  const std::int64_t step = kSteps[random.Between(0, 6)];
  return random.Between(loMillimetres * 1000 / step, hiMillimetres * 1000 / step) * step;
}

// The next point of a tool path: a step of up to 40 mm from `from`, turned
// back when it would leave the table (-limit to +limit millimetres).
std::int64_t StepWithin(std::int64_t from, std::int64_t limitMillimetres, Random& random) {
  const std::int64_t step = Coordinate(-40, 40, random);
  const std::int64_t limit = limitMillimetres * 1000;
  return (from + step > limit || from + step < -limit) ? from - step : from + step;
}

class ProgramWriter {
 public:
  ProgramWriter(std::FILE* file, std::uint64_t lines) : file_(file), linesLeft_(lines) {
    buffer_.reserve(kBufferBytes + 256);
  }

  bool Full() const { return linesLeft_ == 0; }

  // Lets `count` more lines through after the writer was full.
  void AllowLines(std::uint64_t count) { linesLeft_ += count; }

  // Writes one line with its CR LF, unless the line count is already reached.
  void Line(const std::string& text) {
    if (linesLeft_ == 0) return;
    --linesLeft_;
    buffer_ += text;
    buffer_ += "\r\n";
    if (buffer_.size() >= kBufferBytes) Flush();
  }

  // A block: its N word, then the words.
  void Block(const std::string& words) {
    if (linesLeft_ != 0) Line("N" + std::to_string(NextBlockNumber()) + words);
  }

  bool Flush() {
    const bool written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size();
    buffer_.clear();
    return written;
  }

 private:
  // Numbers count up by ten and start again at 10 before they would need an
  // eighth digit, as a post-processor does that numbers by tens.
  std::uint64_t NextBlockNumber() {
    blockNumber_ = blockNumber_ >= 9'999'990 ? 10 : blockNumber_ + 10;
    return blockNumber_;
  }

  static constexpr std::size_t kBufferBytes = 1 << 20;
  std::FILE* file_;
  std::uint64_t linesLeft_;
  std::uint64_t blockNumber_ = 0;
  std::string buffer_;
};

std::string Word(char letter, std::int64_t thousandths, Random& random) {
  return letter + ValueText(thousandths, random);
}

std::string FeedWord(Random& random) {
  const std::int64_t feed = random.Between(2, 40) * 50;  // 100 to 2000 mm/min
  return "F" + std::to_string(feed) + (random.Chance(20) ? "." : "");
}

// One machined feature: approach, plunge, a run of cutting moves, retract.
void WriteFeature(ProgramWriter& out, Random& random, int featureNumber) {
  static const char* const kFeatureNames[] = {"POCKET", "CONTOUR", "FACE", "SLOT", "FINISH"};
  if (random.Chance(60)) {
    out.Line(std::string("(") + kFeatureNames[random.Between(0, 4)] + " " +
             std::to_string(featureNumber) + ")");
  }

  std::int64_t x = Coordinate(-250, 250, random);
  std::int64_t y = Coordinate(-150, 150, random);
  out.Block("G00" + Word('X', x, random) + Word('Y', y, random));
  out.Block("G00" + Word('Z', 5000, random));
  const std::int64_t depth = -Coordinate(0, 30, random) - 500;
  out.Block("G01" + Word('Z', depth, random) + FeedWord(random));

  const int moves = static_cast<int>(random.Between(5, 60));
  for (int move = 0; move < moves && !out.Full(); ++move) {
    x = StepWithin(x, 250, random);
    y = StepWithin(y, 150, random);
    const int kind = static_cast<int>(random.Between(1, 20));
    std::string words;
    if (kind <= 10) {  // a straight cut, the G word and the feed often left modal
      if (random.Chance(40)) words += "G01";
      words += Word('X', x, random);
      if (random.Chance(80)) words += Word('Y', y, random);
      if (random.Chance(15)) words += Word('Z', depth - Coordinate(0, 2, random), random);
      if (random.Chance(25)) words += FeedWord(random);
    } else if (kind <= 13) {  // a move along one axis only
      words += random.Chance(50) ? Word('X', x, random) : Word('Y', y, random);
    } else if (kind <= 18) {  // an arc by its centre
      words += random.Chance(70) ? "G02" : "G03";
      words += Word('X', x, random) + Word('Y', y, random);
      words += Word('I', Coordinate(-20, 20, random), random);
      words += Word('J', Coordinate(-20, 20, random), random);
      if (random.Chance(30)) words += FeedWord(random);
    } else {  // an arc by its radius
      words += "G02" + Word('X', x, random) + Word('Y', y, random);
      words += Word('R', Coordinate(1, 50, random) + 1000, random);
    }
    if (random.Chance(3)) words += "(CHECK)";
    out.Block(words);
  }
  out.Block("G00" + Word('Z', 5000, random));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s LINES SEED FILE\n", argv[0]);
    return 2;
  }
  char* end = nullptr;
  const std::uint64_t lines = std::strtoull(argv[1], &end, 10);
  if (*end != '\0') {
    std::fprintf(stderr, "generate_program: LINES must be a whole number: %s\n", argv[1]);
    return 2;
  }
  const std::uint64_t seed = std::strtoull(argv[2], &end, 10);
  if (*end != '\0') {
    std::fprintf(stderr, "generate_program: SEED must be a whole number: %s\n", argv[2]);
    return 2;
  }
  std::FILE* file = std::fopen(argv[3], "wb");
  if (file == nullptr) {
    std::perror(argv[3]);
    return 1;
  }

  Random random(seed);
  // The closing blocks are held back so that every program ends as a program
  // does, whatever its length.
  const std::uint64_t kClosingLines = 3;
  ProgramWriter out(file, lines > kClosingLines + 5 ? lines - kClosingLines : lines);

  out.Line("%" + std::to_string(random.Between(1000, 9999)));
  out.Block("G90G17G40G49G80");
  out.Block("G71");
  // Every tool runs with corrector 1, the one a restart's header selects, so
  // that the restart check finds places where a part can begin.
  out.Block("T" + std::to_string(random.Between(1, 24)) + "M6");
  out.Block("S" + std::to_string(random.Between(8, 60) * 100) + "M3");
  out.Block("D1");
  for (int feature = 1; !out.Full(); ++feature) {
    WriteFeature(out, random, feature);
    if (random.Chance(2) && !out.Full()) {  // now and then a fresh tool
      out.Line("(TOOL CHANGE)");
      out.Block("T" + std::to_string(random.Between(1, 24)) + "M6");
      out.Block("S" + std::to_string(random.Between(8, 60) * 100) + "M3");
      out.Block("D1");
    }
  }

  if (lines > kClosingLines + 5) {
    out.AllowLines(kClosingLines);
    out.Block("G00Z50.");
    out.Block("M05");
    out.Block("M30");
  }

  const bool written = out.Flush();
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
