// The CPU wake-up latency request held while cameras stream.
//
// The first participating camera to start opens the latency device and
// writes its value (one native 32-bit integer, microseconds); the kernel
// keeps the request while the file stays open. Cameras that start while it
// is held do not change it; the last participating camera to stop closes
// the file. A camera takes part unless its model flags carry
// kModelFlagNoCpuPolicy or its latency value is negative.
//
// Locking: one process-wide mutex guards the count of participating cameras
// together with the descriptor, so a first start that overlaps a last stop
// on another thread always ends with the request held exactly while the
// count is above 0. Open and write failures are ignored and not retried
// while the count stays above 0.
#pragma once

#include <cstdint>
#include <string>

namespace bcam {

inline constexpr const char* kCpuLatencyDevice = "/dev/cpu_dma_latency";

// The file the request is made through (tests point it at a file of their
// own); empty: the latency device. Takes effect at the next first start.
void SetCpuLatencyDevicePath(const std::string& path);

// A camera starts (`starting`) or stops streaming.
void CpuLatencyStream(bool starting, uint64_t modelFlags, int32_t cpuLatency);

// Started cameras that take part, and whether the file is open.
int CpuLatencyUsers();
bool CpuLatencyHeld();

}  // namespace bcam
