/*
 * Gathers a cut's findings from the restart rules and the header position into one list.
 */
#include "restart_check/cut_judge.h"

#include "restart_check/header_position.h"

std::vector<Finding> JudgeCut(const CutScene& cut) {
  std::vector<Finding> findings =
      CheckCut(CutContext{cut.program, cut.restart, cut.next, cut.header, cut.clearance});
  std::vector<Finding> position = HeaderPositionFindings(
      HeaderPositionCut{cut.program, cut.position.Axes(), cut.headerModes, cut.header});
  for (Finding& finding : position) findings.push_back(std::move(finding));
  // Comes last, so that the position findings pass through the look-ahead too.
  cut.lookAhead.Demote(findings, cut.partEnded);
  return findings;
}
