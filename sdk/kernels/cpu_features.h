// Processor abilities that choose the vector line kernels, set by library
// start-up (DetectCpuFeatures) from the port layer's probe; 0 until then and
// always 0 on processors other than x86-64. Tests may overwrite them to force
// the plain or a lower vector path.
#pragma once

#include <cstdint>

namespace bcam {

extern uint8_t CpuAvx2;
extern uint8_t CpuSse41;
extern uint8_t CpuSsse3;

// Copies the processor's features (port::GetCpuFeatures) into the three flags.
void DetectCpuFeatures();

}  // namespace bcam
