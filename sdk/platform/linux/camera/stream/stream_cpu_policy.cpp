// Linux: cameras stream under the CPU latency request.
#include "camera/stream/stream_cpu_policy.h"
#include "platform/linux/system/cpu_latency.h"

namespace bcam {

void PlatformStreamCpuPolicy(bool starting, uint64_t modelFlags, int32_t cpuLatency) {
  CpuLatencyStream(starting, modelFlags, cpuLatency);
}

}  // namespace bcam
