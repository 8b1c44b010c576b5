// The calls and jumps of a program (G77, G79 with the N number of a block)
// and the lines they land on. A cut between a call or jump and the block it
// names puts the two in different parts: the call then lands on no block,
// or on another with that number after the renumbering.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gcode/block_reader.h"
#include "gcode/block_stream.h"
#include "restart_check/check_report.h"
#include "split/planned_cuts.h"
#include "textfile/line_view.h"

class FileSystem;

struct FlowReference {
  std::uint64_t line;  // of the call or jump
  double target;       // the N number it names
  std::uint64_t targetLine = kNoLine;
};

// The calls and jumps followed, at most.
inline constexpr std::size_t kMaxFollowedReferences = 1024;

// The N number a G77 or G79 of the block names, if any.
std::optional<double> NamedBlock(const gcode::Block& block);

// Whether `line` names a block to call or jump to (NamedBlock), read into
// `block` only when it holds a "77" or a "79", as every such G code does,
// and an N after it: most lines of most programs do not, and are passed by
// unread.
bool LineNamesBlock(LineView line, gcode::Block& block);

// Whether a line of `fileName` names a block to call or jump to, read
// through `fileSystem` up to the first that does; stops once the copy no
// longer waits for `plan`.
bool InputNamesBlocks(FileSystem& fileSystem, const std::string& fileName,
                      const gcode::InputReadPlaces& places, const PlannedCuts& plan);

// Finds the line each reference lands on, from the blocks of every line in
// order: the first block of that number after the call, else the last one
// before it.
class FlowTargets {
 public:
  explicit FlowTargets(std::vector<FlowReference>& references);
  void Line(const gcode::Block& block, std::uint64_t number);

 private:
  std::vector<FlowReference>& references_;
  std::vector<std::pair<double, std::size_t>> byTarget_;
};

// The reference whose call and target lie on either side of a cut after
// input line `afterLine`, if any.
const FlowReference* CrossedReference(const std::vector<FlowReference>& references,
                                      std::uint64_t afterLine);
