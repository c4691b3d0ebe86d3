// The statistics record a network camera answers to the named value "stat";
// logged by the stream stop.
#pragma once

#include <cstdint>

namespace bcam {

struct CamStreamStat {
  uint64_t received;      // packets received
  uint64_t backwardLost;  // packets lost behind the newest one
  uint64_t forwardLost;   // packets skipped ahead
  uint32_t total;         // frames
  uint32_t discarded;     // frames given up
  uint32_t acknowledged;  // resends acknowledged
};

}  // namespace bcam
