// The places of the splitting run at which a step can fail. The number of the
// place is shown in the error report after "at pgm-ctr:", so every place keeps
// its value from release to release and no two places share one. The run's
// places lie from 100 to 299; a new place takes the next free value of its
// group, and a retired value is never given out again. A new place is also
// added to kAllPlaces at the end, which the build checks.
#pragma once

#include <cstddef>

#include "run_control/run_time_error.h"

// The two places of one written line: its text, and its line end.
struct LinePlaces {
  FailPlace text;
  FailPlace end;
};

namespace fail_place {

// Pre-scan of the input.
inline constexpr FailPlace kPreScanOpen{101};
inline constexpr FailPlace kPreScanEndTest{102};
inline constexpr FailPlace kPreScanRead{103};
inline constexpr FailPlace kPreScanCountStore{104};
inline constexpr FailPlace kPreScanClose{105};

// Dialogue.
inline constexpr FailPlace kTitleBlockCursor{111};
inline constexpr FailPlace kNoticeJoin{112};
inline constexpr FailPlace kNamePromptCursor{113};
inline constexpr FailPlace kLineCountCursor{114};
inline constexpr FailPlace kLineCountPrint{115};
inline constexpr FailPlace kLimitPromptCursor{116};
inline constexpr FailPlace kLimitStore{117};
inline constexpr FailPlace kLimitFloorStore{118};
inline constexpr FailPlace kAnnounceJoin{119};
inline constexpr FailPlace kAnnounceCursor{120};
inline constexpr FailPlace kClosingCursor{121};
inline constexpr FailPlace kPartLimitCursor{122};

// Copy pass.
inline constexpr FailPlace kCopyInputOpen{131};
inline constexpr FailPlace kFirstPartOpen{132};
inline constexpr FailPlace kCopyEndTest{133};
inline constexpr FailPlace kCopyRead{134};
inline constexpr LinePlaces kCopyLine{{135}, {136}};
inline constexpr FailPlace kBlockNumberStore{137};
inline constexpr FailPlace kLinesCopiedStore{138};
inline constexpr FailPlace kFinalCloseAll{139};
inline constexpr FailPlace kLastPartClose{140};

// Renumbering and tracking.
inline constexpr FailPlace kBlockNumberText{141};
inline constexpr FailPlace kProgramNumberStore{142};

// Changing parts.
inline constexpr FailPlace kPartClose{151};
inline constexpr FailPlace kPartNumberStore{152};
inline constexpr FailPlace kPartNumberText{153};
inline constexpr FailPlace kPartNameJoin{154};
inline constexpr FailPlace kPartOpen{155};
inline constexpr FailPlace kPartSuffixJoin{156};

// Trailer of a closed part.
inline constexpr FailPlace kTrailerNumberText{161};
inline constexpr FailPlace kTrailerRetractJoin{162};
inline constexpr LinePlaces kTrailerRetractLine{{163}, {164}};
inline constexpr FailPlace kTrailerStopNumberText{165};
inline constexpr FailPlace kTrailerStopJoin{166};
inline constexpr LinePlaces kTrailerStopLine{{167}, {168}};

// Header of a new part.
inline constexpr FailPlace kHeaderProgramNumberStore{171};
inline constexpr FailPlace kHeaderProgramNumberText{172};
inline constexpr LinePlaces kHeaderStartLine{{173}, {174}};
inline constexpr FailPlace kHeaderProgramJoin{175};
inline constexpr LinePlaces kHeaderProgramLine{{176}, {177}};
inline constexpr LinePlaces kHeaderOffsetLine{{178}, {179}};
inline constexpr FailPlace kHeaderLead4Join{180};
inline constexpr LinePlaces kHeaderLead4Line{{181}, {182}};
inline constexpr FailPlace kHeaderLead5Join{183};
inline constexpr LinePlaces kHeaderLead5Line{{184}, {185}};
inline constexpr LinePlaces kHeaderOriginLine{{186}, {187}};
inline constexpr FailPlace kHeaderPlaneJoin{188};
inline constexpr LinePlaces kHeaderPlaneLine{{189}, {190}};
inline constexpr FailPlace kHeaderApproachText{191};
inline constexpr FailPlace kHeaderApproachJoin{192};
inline constexpr LinePlaces kHeaderApproachLine{{193}, {194}};
inline constexpr FailPlace kHeaderDepthJoin{195};
inline constexpr LinePlaces kHeaderDepthLine{{196}, {197}};
// A line of a header a cut policy gives (--restore-state).
inline constexpr LinePlaces kHeaderPolicyLine{{198}, {199}};

// Every place above, in their order.
// clang-format off
inline constexpr FailPlace kAllPlaces[] = {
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
    kHeaderPolicyLine.text, kHeaderPolicyLine.end,
};
// clang-format on

// Whether every place of kAllPlaces lies in the run's range and has a value
// of its own.
constexpr bool PlacesAreDistinctAndInRange() {
  constexpr std::size_t count = sizeof kAllPlaces / sizeof kAllPlaces[0];
  for (std::size_t i = 0; i < count; ++i) {
    if (kAllPlaces[i].value < 100 || kAllPlaces[i].value > 299) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (kAllPlaces[j].value == kAllPlaces[i].value) return false;
    }
  }
  return true;
}
static_assert(PlacesAreDistinctAndInRange(),
              "a fail place of the run lies outside 100 to 299 or shares its value");

}  // namespace fail_place
