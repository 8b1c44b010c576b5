// The places of the restart check at which a step can fail, reported as the
// run's places are. The check's places lie from 400 to 499 and keep their
// values for good.
#pragma once

#include "run_control/run_time_error.h"

namespace fail_place {
inline constexpr FailPlace kCheckInputOpen{401};
inline constexpr FailPlace kCheckEndTest{402};
inline constexpr FailPlace kCheckRead{403};
inline constexpr FailPlace kCheckFlowInputOpen{404};
inline constexpr FailPlace kCheckFlowEndTest{405};
inline constexpr FailPlace kCheckFlowRead{406};
inline constexpr FailPlace kCheckHeaderInputOpen{407};
inline constexpr FailPlace kCheckHeaderEndTest{408};
inline constexpr FailPlace kCheckHeaderRead{409};
inline constexpr FailPlace kSafeCutInputOpen{411};
inline constexpr FailPlace kSafeCutEndTest{412};
inline constexpr FailPlace kSafeCutRead{413};
inline constexpr FailPlace kSafeCutMessageCursor{414};
inline constexpr FailPlace kPictureInputOpen{421};
inline constexpr FailPlace kPictureOpen{422};
inline constexpr FailPlace kPictureWrite{423};
inline constexpr FailPlace kPictureClose{424};
inline constexpr FailPlace kPictureReplace{425};
}  // namespace fail_place
