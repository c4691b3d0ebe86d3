// Windows: cameras stream under the CPU policy of start-up.
#include "camera/stream/stream_cpu_policy.h"
#include "foundation/startup/cpu_policy.h"

namespace bcam {

void PlatformStreamCpuPolicy(bool starting, uint64_t modelFlags, int32_t cpuLatency) {
  CpuPolicyStream(starting, modelFlags, cpuLatency);
}

}  // namespace bcam
