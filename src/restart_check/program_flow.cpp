#include "restart_check/program_flow.h"

#include <algorithm>
#include <string_view>

#include "textfile/file_table.h"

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

bool LineNamesBlock(LineView line, gcode::Block& block) {
  const std::string_view bytes = line.Bytes();
  for (std::size_t at = bytes.find('7'); at != std::string_view::npos && at + 1 < bytes.size();
       at = bytes.find('7', at + 1)) {
    if (bytes[at + 1] == '7' || bytes[at + 1] == '9') {
      // The N word named comes after the G77 or G79, whose number holds
      // this pair or one after it: most lines have their only N first.
      if (bytes.find('N', at + 2) == std::string_view::npos) return false;
      gcode::ReadBlockReadingPast(line, block);
      return NamedBlock(block).has_value();
    }
  }
  return false;
}

bool InputNamesBlocks(FileSystem& fileSystem, const std::string& fileName,
                      const gcode::InputReadPlaces& places, const PlannedCuts& plan) {
  FileTable files(fileSystem);
  files.OpenInput(kInputFile, fileName, places.open);
  gcode::Block block;
  bool names = false;
  while (!names) {
    plan.StopIfAsked();
    const LineViewOrEnd next =
        files.ReadTextLineViewUnlessAtEnd(kInputFile, places.endTest, places.read);
    if (next.AtEnd()) break;
    names = LineNamesBlock(next.Line(), block);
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
