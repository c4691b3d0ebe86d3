#include "port/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace bcam::port {

#if defined(__x86_64__) || defined(__i386__)
namespace {
unsigned long long ReadXcr0() {
  unsigned eax = 0, edx = 0;
  __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
  return (static_cast<unsigned long long>(edx) << 32) | eax;
}
}  // namespace

CpuFeatures ProbeCpuFeatures() {
  CpuFeatures f;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  unsigned highest = __get_cpuid_max(0, nullptr);
  if (highest < 1 || !__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return f;
  f.sse2 = (edx & bit_SSE2) != 0;
  f.sse3 = (ecx & bit_SSE3) != 0;
  f.ssse3 = (ecx & bit_SSSE3) != 0;
  f.sse41 = (ecx & bit_SSE4_1) != 0;
  f.sse42 = (ecx & bit_SSE4_2) != 0;
  const unsigned long long xcr0 = (ecx & bit_OSXSAVE) != 0 ? ReadXcr0() : 0;
  const bool ymmSaved = (xcr0 & 0x6) == 0x6;
  const bool zmmSaved = ymmSaved && (xcr0 & 0xE0) == 0xE0;
  f.avx = ymmSaved && (ecx & bit_AVX) != 0;
  if (highest >= 7 && __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) {
    f.avx2 = f.avx && (ebx & bit_AVX2) != 0;
    f.avx512f = zmmSaved && (ebx & bit_AVX512F) != 0;
  }
  return f;
}
#else
CpuFeatures ProbeCpuFeatures() {
  CpuFeatures f;
#if defined(__aarch64__)
  f.neon = true;
#endif
  return f;
}
#endif

const CpuFeatures& GetCpuFeatures() {
  static const CpuFeatures features = ProbeCpuFeatures();
  return features;
}

}  // namespace bcam::port
