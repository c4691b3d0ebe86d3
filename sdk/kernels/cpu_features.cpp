/*
 * Reduces the port layer's probe to plain 0 or 1 flags, and leaves them untouched off x86-64.
 */
#include "kernels/cpu_features.h"

#include "port/cpu_features.h"

namespace bcam {

uint8_t CpuAvx2 = 0;
uint8_t CpuSse41 = 0;
uint8_t CpuSsse3 = 0;

void DetectCpuFeatures() {
#if defined(__x86_64__)
  const port::CpuFeatures& f = port::GetCpuFeatures();
  CpuAvx2 = f.avx2 ? 1 : 0;
  CpuSse41 = f.sse41 ? 1 : 0;
  CpuSsse3 = f.ssse3 ? 1 : 0;
#endif
}

}  // namespace bcam
