#include <time.h>

#include "camera/frame_stamps.h"

namespace bcam::detail {

bool SystemUtcBreakDown(int64_t seconds, int& year1900, int& month, int& day, int& hour, int& minute,
                        int& second) {
  __time64_t t = static_cast<__time64_t>(seconds);
  tm parts{};
  if (::_gmtime64_s(&parts, &t) != 0) return false;
  year1900 = parts.tm_year;
  month = parts.tm_mon;
  day = parts.tm_mday;
  hour = parts.tm_hour;
  minute = parts.tm_min;
  second = parts.tm_sec;
  return true;
}

}  // namespace bcam::detail
