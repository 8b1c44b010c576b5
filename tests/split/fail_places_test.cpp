/*
 * Checks that the places where a run can fail can be told apart by number. Every listed place must
 * have a value of its own between 100 and 299, both ends included.
 */
#include "split/fail_places.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(FailPlaces, EveryPlaceHasItsOwnValue) {
  using namespace fail_place;
  // The list is written by hand, so a new place is checked only once it is added here. A place for
  // a written line counts twice, with one value for its text and one for its end.
  const FailPlace places[] = {
      kPreScanOpen, kPreScanEndTest, kPreScanRead, kPreScanCountStore, kPreScanClose,
      kTitleBlockCursor, kNoticeJoin, kNamePromptCursor, kLineCountCursor, kLineCountPrint,
      kLimitPromptCursor, kLimitStore, kLimitFloorStore, kAnnounceJoin, kAnnounceCursor,
      kClosingCursor, kPartLimitCursor,
      kCopyInputOpen, kFirstPartOpen, kCopyEndTest, kCopyRead, kCopyLine.text, kCopyLine.end,
      kBlockNumberStore, kLinesCopiedStore, kFinalCloseAll, kLastPartClose,
      kBlockNumberText, kProgramNumberStore,
      kPartClose, kPartNumberStore, kPartNumberText, kPartNameJoin, kPartOpen, kPartSuffixJoin,
      kTrailerNumberText, kTrailerRetractJoin, kTrailerRetractLine.text, kTrailerRetractLine.end,
      kTrailerStopNumberText, kTrailerStopJoin, kTrailerStopLine.text, kTrailerStopLine.end,
      kHeaderProgramNumberStore, kHeaderProgramNumberText, kHeaderStartLine.text,
      kHeaderStartLine.end, kHeaderProgramJoin, kHeaderProgramLine.text, kHeaderProgramLine.end,
      kHeaderOffsetLine.text, kHeaderOffsetLine.end, kHeaderLead4Join, kHeaderLead4Line.text,
      kHeaderLead4Line.end, kHeaderLead5Join, kHeaderLead5Line.text, kHeaderLead5Line.end,
      kHeaderOriginLine.text, kHeaderOriginLine.end, kHeaderPlaneJoin, kHeaderPlaneLine.text,
      kHeaderPlaneLine.end, kHeaderApproachText, kHeaderApproachJoin, kHeaderApproachLine.text,
      kHeaderApproachLine.end, kHeaderDepthJoin, kHeaderDepthLine.text, kHeaderDepthLine.end,
  };
  std::set<int> seen;
  for (const FailPlace place : places) {
    // The insert reports false when the value is already in the set. EXPECT lets the loop go on,
    // so one run shows all clashes and all values out of range.
    EXPECT_TRUE(seen.insert(place.value).second) << "value " << place.value << " given twice";
    EXPECT_GE(place.value, 100) << place.value;
    EXPECT_LE(place.value, 299) << place.value;
  }
}

}  // namespace
