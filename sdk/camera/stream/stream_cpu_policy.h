// The CPU step of streaming start and stop: on Windows the CPU policy
// (foundation/startup/cpu_policy.h), on Linux the CPU latency request
// (platform/linux/system/cpu_latency.h), behind a header free of the camera
// object's types.
//
// Each camera takes part at most once: a second start without a stop, or a
// stop of a camera whose start failed before this step, changes nothing, so
// one camera can never end the request of another. The stop uses the flags
// and latency value of the camera's start.
#pragma once

#include <cstdint>

namespace bcam {

// `camera` names the camera object (any stable address of it).
void StreamCpuPolicy(const void* camera, bool starting, uint64_t modelFlags, int32_t cpuLatency);

// The platform's step, called once per start and once per stop.
void PlatformStreamCpuPolicy(bool starting, uint64_t modelFlags, int32_t cpuLatency);

}  // namespace bcam
