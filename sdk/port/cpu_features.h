// Vector features of the processor, probed once by library start-up. Kernels
// choose their code path from these; each vector path has a plain path
// beside it. The wide-register features count only when the system also
// saves those registers.
#pragma once

namespace bcam::port {

struct CpuFeatures {
  bool sse2 = false;
  bool sse3 = false;
  bool ssse3 = false;
  bool sse41 = false;
  bool sse42 = false;
  bool avx = false;
  bool avx2 = false;
  bool avx512f = false;
  bool neon = false;  // always on aarch64
};

const CpuFeatures& GetCpuFeatures();

// The probe itself (GetCpuFeatures caches its answer).
CpuFeatures ProbeCpuFeatures();

}  // namespace bcam::port
