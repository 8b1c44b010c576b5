// The search for the cuts of --safe-cuts, over the input's lines in order. A
// line where the last move was a rapid above the clearance is a candidate,
// which the walk of the tool's place finds (SafePlaceWalk). It is judged by
// the pieces of the check's own judge (its rules, where the header leaves
// the tool, the look-ahead, the jumps across the cut) once the part after it
// has reached its first move into the material (or the input's end), so that
// findings that part makes notes of do not refuse it.
// Each part is then cut at its latest clean candidate at or before the
// limit's cut, or at the limit.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "gcode/block_reader.h"
#include "gcode/modal_state.h"
#include "restart_check/check_report.h"
#include "restart_check/look_ahead.h"
#include "restart_check/program_flow.h"
#include "restart_check/restart_rules.h"
#include "restart_check/safe_place_walk.h"

// The state a header gives over `partStart`, the state a part begins in:
// its blocks without the program number and the moves to the last X, Y and
// Z, which change no mode.
gcode::ModalState HeaderRestartState(const gcode::ModalState& partStart, std::string_view toolBlock,
                                     std::string_view spindleBlock);

class SafePlaceFinder {
 public:
  explicit SafePlaceFinder(const SafeCutSetup& setup);

  // Takes the next line's block, with its place when it is a candidate.
  void Line(const gcode::Block& block, const CandidatePlace* place);
  // The input has ended: the candidates still waiting are judged with the
  // rest of the program as their part.
  void End();
  // No more cuts can be planned: the run stops at its last part.
  bool Full() const;

  const std::vector<std::uint64_t>& CutLines() const { return cutLines_; }
  const std::vector<std::size_t>& PartsCutAtTheLimit() const { return partsCutAtTheLimit_; }
  // The calls and jumps read, for the lines they land on.
  const std::vector<FlowReference>& References() const { return references_; }
  std::uint64_t LinesRead() const { return number_; }

 private:
  // A place whose verdict waits for the part after it: the rules' findings
  // over its state (shared by the places of one state), which that part may
  // make notes of, and whether the feed rule still waits for that part's
  // first feed move.
  struct Candidate {
    std::uint64_t line;
    std::shared_ptr<const std::vector<Finding>> stateFindings;
    bool feedOpen;
    // A rapid in force: the place waits for the next part's first motion,
    // which must have a G word of its own (else rapid-as-feed).
    bool rapidOpen;
    NextPartStart next;
    LookAhead lookAhead;
  };

  // What a candidate's state and place say before the part after it is
  // seen: it can never be clean, it is clean whatever follows, or the part
  // after it decides.
  enum class FirstLook { kNeverClean, kCleanNow, kWaits };

  bool RapidOpen();
  FirstLook LookAtCandidate(const CandidatePlace& place);
  // The verdict on a waiting candidate, once the part after it shows it;
  // nothing while it does not yet.
  std::optional<bool> Verdict(const Candidate& candidate, bool partEnded) const;
  void AddSafe(std::uint64_t line);
  void Decide();

  const SafeCutSetup setup_;  // its references outlive the search
  // The feeds the feed rule compares at every candidate, read once: the
  // restart's, and the program's as the line that set it last gave it.
  const double restartFeed_;
  double feedValue_ = 0;
  bool feedValueKnown_ = false;
  std::uint64_t feedValueLine_ = gcode::kStartStateLine;
  std::uint64_t firstCapacity_;
  std::uint64_t laterCapacity_;
  gcode::ModalState program_;
  std::uint64_t number_ = 0;
  std::vector<FlowReference> references_;

  // The rules' answer over the state alone changes only when a line sets
  // what they look at; between two such lines a program has many rapids.
  // The restart the cut at a place runs with: the tool in the spindle is
  // the one the program left there, which only a tool word changes.
  const gcode::ModalState& RestartHere();
  gcode::ModalState restartHere_;
  std::pair<std::uint64_t, std::uint64_t> restartTools_{gcode::kStartStateLine,
                                                        gcode::kStartStateLine};
  bool restartKnown_ = false;

  std::array<std::uint64_t, 15> stateKey_{};
  bool stateAsked_ = false;
  FirstLook stateLook_ = FirstLook::kWaits;
  std::shared_ptr<const std::vector<Finding>> stateFindings_;
  bool feedOpen_ = false;

  std::deque<Candidate> pending_;   // in line order
  std::deque<std::uint64_t> safe_;  // clean candidates after the last cut, in order
  std::uint64_t partStart_ = 1;
  std::uint64_t capacity_;
  std::vector<std::uint64_t> cutLines_;
  std::vector<std::size_t> partsCutAtTheLimit_;
};
