// The places of --restore-state and --from at which a step can fail,
// reported as the run's places are; they follow the check's and keep their
// values for good.
#pragma once

#include "run_control/run_time_error.h"

namespace fail_place {
inline constexpr FailPlace kRestoreInputOpen{441};
inline constexpr FailPlace kRestoreEndTest{442};
inline constexpr FailPlace kRestoreRead{443};
inline constexpr FailPlace kFromLineCursor{444};
}  // namespace fail_place
