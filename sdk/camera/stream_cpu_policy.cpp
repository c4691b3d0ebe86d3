#include "camera/stream_cpu_policy.h"

#include "foundation/cpu_policy.h"

namespace bcam {

void StreamCpuPolicy(bool starting, uint64_t modelFlags, int32_t cpuLatency) {
  CpuPolicyStream(starting, modelFlags, cpuLatency);
}

}  // namespace bcam
