// Processor abilities that choose the vector line kernels, detected once
// when the library loads; always 0 on processors other than x86-64. Tests
// may overwrite them to force the plain or a lower vector path.
#pragma once

#include <cstdint>

namespace bcam {

extern uint8_t CpuAvx2;
extern uint8_t CpuSse41;
extern uint8_t CpuSsse3;

// Reads the processor identification into the three flags.
void DetectCpuFeatures();

}  // namespace bcam
