// Build helpers of the per-pixel kernels: forced inlining, the target
// attribute that compiles one function for a higher instruction set beside
// the base build (x86-64 only; never a global -mavx2: the base build must run
// on every x86-64 processor), and the initialiser of a kernel family's table
// of builds (kernels/isa/instruction_set.h).
#pragma once

#include "kernels/isa/instruction_set.h"

#define BCAM_INLINE inline __attribute__((always_inline))
#if defined(__x86_64__)
#define BCAM_VECTOR_KERNELS 1
#define BCAM_TARGET(t) __attribute__((target(t)))
#endif

// The KernelTable initialiser {plain, ssse3, sse41, avx2} (nullptr where a
// family has no build for a set; a template name in parentheses). Where the
// vector builds are not compiled only the plain build is named, so the
// others need not exist.
// A region of code compiled for one instruction set (functions, templates
// and their instantiations alike): BCAM_TARGET_BEGIN_SSSE3 (or _SSE41,
// _AVX2) ... BCAM_TARGET_END. For hand-written vector code, whose
// intrinsics need the set where they are used.
#if BCAM_VECTOR_KERNELS
#if defined(__clang__)
#define BCAM_TARGET_BEGIN_(t) _Pragma(t)
#define BCAM_TARGET_BEGIN_SSSE3 \
  BCAM_TARGET_BEGIN_("clang attribute push(__attribute__((target(\"ssse3\"))), apply_to = function)")
#define BCAM_TARGET_BEGIN_SSE41 \
  BCAM_TARGET_BEGIN_("clang attribute push(__attribute__((target(\"sse4.1\"))), apply_to = function)")
#define BCAM_TARGET_BEGIN_AVX2 \
  BCAM_TARGET_BEGIN_("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define BCAM_TARGET_END _Pragma("clang attribute pop")
#else
#define BCAM_TARGET_BEGIN_SSSE3 _Pragma("GCC push_options") _Pragma("GCC target(\"ssse3\")")
#define BCAM_TARGET_BEGIN_SSE41 _Pragma("GCC push_options") _Pragma("GCC target(\"sse4.1\")")
#define BCAM_TARGET_BEGIN_AVX2 _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define BCAM_TARGET_END _Pragma("GCC pop_options")
#endif
#endif

#if BCAM_VECTOR_KERNELS
#define BCAM_BUILDS(plain, ssse3, sse41, avx2) \
  { plain, ssse3, sse41, avx2 }
#else
#define BCAM_BUILDS(plain, ssse3, sse41, avx2) \
  { plain, nullptr, nullptr, nullptr }
#endif
