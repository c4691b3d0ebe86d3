#include <time.h>

#include "camera/buffers/frame_stamps.h"

namespace bcam::detail {

bool SystemGmTime(int64_t seconds, std::tm& out) {
  __time64_t t = static_cast<__time64_t>(seconds);
  return ::_gmtime64_s(&out, &t) == 0;
}

}  // namespace bcam::detail
