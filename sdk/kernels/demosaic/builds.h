// The instruction-set builds of an own demosaic kernel's inner function:
// BCAM_DEMOSAIC_BUILDS(NS, BUILD) defines, in namespace NS (one per kernel,
// so that kernels compiled together keep their builds apart), IsaPlain and,
// on x86-64, IsaSse41 and IsaAvx2. Each has the plane interleave of its set (Interleave), kVector
// (true for the vector builds) and the members that BUILD(NAME, TARGET)
// writes: the kernel's inner function compiled for TARGET, which calls the
// kernel's template with NAME. The kernel's table of builds names them with
// BCAM_BUILDS (kernels/isa/kernel_build.h).
#pragma once

#include <cstddef>

#include "kernels/isa/kernel_build.h"
#include "kernels/demosaic/plane_interleave.h"

#define BCAM_DEMOSAIC_BUILD_(NAME, TARGET, INTERLEAVE, VECTOR, BUILD)                     \
  struct NAME {                                                                           \
    static constexpr bool kVector = VECTOR;                                               \
    template <typename T>                                                                 \
    static void Interleave(const T* p0, const T* p1, const T* p2, T* out, size_t count) { \
      INTERLEAVE(p0, p1, p2, out, count);                                                 \
    }                                                                                     \
    BUILD(NAME, TARGET)                                                                   \
  };

#if BCAM_VECTOR_KERNELS
#define BCAM_DEMOSAIC_BUILDS(NS, BUILD)                                                      \
  namespace NS {                                                                             \
  BCAM_DEMOSAIC_BUILD_(IsaPlain, , InterleavePlanes3, false, BUILD)                          \
  BCAM_DEMOSAIC_BUILD_(IsaSse41, BCAM_TARGET("sse4.1"), InterleavePlanes3Ssse3, true, BUILD) \
  BCAM_DEMOSAIC_BUILD_(IsaAvx2, BCAM_TARGET("avx2"), InterleavePlanes3Avx2, true, BUILD)     \
  }
#else
#define BCAM_DEMOSAIC_BUILDS(NS, BUILD)                             \
  namespace NS {                                                    \
  BCAM_DEMOSAIC_BUILD_(IsaPlain, , InterleavePlanes3, false, BUILD) \
  }
#endif
