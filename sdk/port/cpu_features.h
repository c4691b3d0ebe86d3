// Vector features of the processor, probed once. Kernels choose their code
// path from these; each vector path has a plain path beside it.
#pragma once

namespace bcam::port {

struct CpuFeatures {
  bool sse2 = false;
  bool ssse3 = false;
  bool sse41 = false;
  bool avx2 = false;  // only when the system also saves the wide registers
  bool neon = false;  // always on aarch64
};

const CpuFeatures& GetCpuFeatures();

// The probe itself (GetCpuFeatures caches its answer).
CpuFeatures ProbeCpuFeatures();

}  // namespace bcam::port
