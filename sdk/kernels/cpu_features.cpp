#include "kernels/cpu_features.h"

namespace bcam {

uint8_t CpuAvx2 = 0;
uint8_t CpuSse41 = 0;
uint8_t CpuSsse3 = 0;

void DetectCpuFeatures() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  CpuAvx2 = __builtin_cpu_supports("avx2") ? 1 : 0;
  CpuSse41 = __builtin_cpu_supports("sse4.1") ? 1 : 0;
  CpuSsse3 = __builtin_cpu_supports("ssse3") ? 1 : 0;
#endif
}

namespace {
const bool detected = (DetectCpuFeatures(), true);
}

}  // namespace bcam
