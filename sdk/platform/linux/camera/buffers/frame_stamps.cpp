/*
 * Breaks seconds since the Unix epoch into UTC fields; false when the year does not fit.
 */
#include <time.h>

#include "camera/buffers/frame_stamps.h"

namespace bcam::detail {

bool SystemGmTime(int64_t seconds, std::tm& out) {
  time_t t = static_cast<time_t>(seconds);
  return ::gmtime_r(&t, &out) != nullptr;
}

}  // namespace bcam::detail
