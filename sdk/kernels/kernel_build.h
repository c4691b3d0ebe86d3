// Build helpers of the per-pixel kernels: forced inlining, and on x86-64 the
// target attribute that compiles one function for a higher instruction set
// beside the base build (never a global -mavx2: the base build must run on
// every x86-64 processor).
#pragma once

#define BCAM_INLINE inline __attribute__((always_inline))
#if defined(__x86_64__)
#define BCAM_VECTOR_KERNELS 1
#define BCAM_TARGET(t) __attribute__((target(t)))
#endif
