#include "restart_check/program_flow.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>

#include "textfile/byte_masks.h"
#include "textfile/file_table.h"
#include "textfile/input_file.h"

namespace {

// The block's own number: an N word before any other word.
std::optional<double> OwnBlockNumber(const gcode::Block& block) {
  if (block.wordCount == 0 || block.words[0].letter != 'N') return std::nullopt;
  return gcode::NumberValue(block.words[0].text);
}

}  // namespace

std::optional<double> NamedBlock(const gcode::Block& block) {
  bool afterFlowCode = false;
  for (std::size_t i = 0; i < block.wordCount; ++i) {
    const gcode::Word& word = block.words[i];
    if (word.letter == 'G') {
      const std::optional<int> code = gcode::WholeCode(word.text);
      if (code && (*code == 77 || *code == 79)) afterFlowCode = true;
    } else if (word.letter == 'N' && afterFlowCode) {
      return gcode::NumberValue(word.text);
    }
  }
  return std::nullopt;
}

namespace {

// Where the first "77" or "79" of `line` begins, or npos. The line is read
// in windows of 64 bytes, each beside the one a byte further on, past its
// end into the slack, whose bits are masked away.
std::size_t FirstFlowCodePair(LineView line) {
  static_assert(kLineViewSlack >= byte_masks::kWindowBytes, "both windows stay in the slack");
  if (line.size() < 2) return std::string_view::npos;
  const std::size_t pairs = line.size() - 1;  // the places a pair can begin
  for (std::size_t from = 0; from < pairs; from += byte_masks::kWindowBytes) {
    const byte_masks::Window first(line.data() + from);
    const byte_masks::Window second(line.data() + from + 1);
    std::uint64_t found = first.Matches('7') & (second.Matches('7') | second.Matches('9'));
    if (pairs - from < byte_masks::kWindowBytes) found &= (std::uint64_t{1} << (pairs - from)) - 1;
    if (found != 0) return from + static_cast<std::size_t>(std::countr_zero(found));
  }
  return std::string_view::npos;
}

}  // namespace

bool LineNamesBlock(LineView line, gcode::Block& block) {
  const std::size_t pair = FirstFlowCodePair(line);
  if (pair == std::string_view::npos) return false;
  // The N word named comes after the G77 or G79, whose number holds this
  // pair or one after it: most lines have their only N first.
  if (line.Bytes().find('N', pair + 2) == std::string_view::npos) return false;
  gcode::ReadBlockReadingPast(line, block);
  return NamedBlock(block).has_value();
}

bool InputNamesBlocks(FileSystem& fileSystem, const std::string& fileName,
                      const gcode::InputReadPlaces& places, const PlannedCuts& plan) {
  FileTable files(fileSystem);
  files.OpenInput(kInputFile, fileName, places.open);
  InputFile& input = files.InputFileOf(kInputFile, places.endTest);
  gcode::Block block;
  bool names = false;
  while (!names) {
    plan.StopIfAsked();
    // The lines inside the block read, each looked at where it lies, then
    // the one after them, read as the file layer reads one line.
    input.TakeLinesInsideBlock([&](LineView line) {
      names = LineNamesBlock(line, block);
      return names ? InputFile::LineTaken::kAndStop : InputFile::LineTaken::kAndGoOn;
    });
    if (names || input.AtEnd(places.endTest)) break;
    names = LineNamesBlock(input.NextLine(places.read), block);
  }
  files.CloseFile(kInputFile, places.open);
  return names;
}

FlowTargets::FlowTargets(std::vector<FlowReference>& references) : references_(references) {
  for (std::size_t i = 0; i < references.size(); ++i) {
    byTarget_.emplace_back(references[i].target, i);
  }
  std::sort(byTarget_.begin(), byTarget_.end());
}

void FlowTargets::Line(const gcode::Block& block, std::uint64_t number) {
  const std::optional<double> own = OwnBlockNumber(block);
  if (!own) return;
  const auto range =
      std::equal_range(byTarget_.begin(), byTarget_.end(), std::make_pair(*own, std::size_t{0}),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto it = range.first; it != range.second; ++it) {
    FlowReference& reference = references_[it->second];
    if (number == reference.line) continue;
    if (number < reference.line || reference.targetLine < reference.line) {
      reference.targetLine = number;
    }
  }
}

const FlowReference* CrossedReference(const std::vector<FlowReference>& references,
                                      std::uint64_t afterLine) {
  for (const FlowReference& reference : references) {
    if (reference.targetLine == kNoLine) continue;
    const std::uint64_t from = std::min(reference.line, reference.targetLine);
    const std::uint64_t to = std::max(reference.line, reference.targetLine);
    if (afterLine >= from && afterLine < to) return &reference;
  }
  return nullptr;
}
