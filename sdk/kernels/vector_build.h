// Build switches of the kernels written for the compiler's vectoriser: on
// x86-64 a loop is compiled once for the base instruction set and again for
// the targets named with BCAM_TARGET ("sse4.1", "ssse3", "avx2"), chosen at
// run time by the processor flags (kernels/cpu_features.h).
#pragma once

#define BCAM_INLINE inline __attribute__((always_inline))
#if defined(__x86_64__)
#define BCAM_VECTOR_KERNELS 1
#define BCAM_TARGET(t) __attribute__((target(t)))
#endif
