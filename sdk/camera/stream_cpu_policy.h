// The CPU policy step of streaming start and stop (foundation/cpu_policy.h
// behind a header free of the camera object's types).
#pragma once

#include <cstdint>

namespace bcam {

void StreamCpuPolicy(bool starting, uint64_t modelFlags, int32_t cpuLatency);

}  // namespace bcam
