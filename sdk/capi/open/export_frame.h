// The frame every per-camera export follows, in this order:
//   1. the "Api_" argument line (LogApiArgs) when the debug or verbose bit is
//      set, before any check, so a call with a null handle is logged too;
//   2. a null handle gives E_INVALIDARG;
//   3. only the argument checks the export's row lists;
//   4. exactly one camera operation with the remaining arguments, whose
//      result is returned unchanged.
// Nothing throws across the C interface. The handle is the address of the
// camera object, whose first interface is ICam; no table of handles is kept.
#pragma once

#include "brisomatcam.h"
#include "camera/object/icam.h"
#include "foundation/log/log.h"

namespace bcam {

inline ICam* CamOf(HVaskcam h) { return reinterpret_cast<ICam*>(h); }

// Asks the camera object for a sub-interface; null when it offers none.
template <class I>
I* SubInterface(HVaskcam h, const Guid& iid) {
  void* p = nullptr;
  if (CamOf(h)->QueryInterface(iid, &p) < 0) return nullptr;
  return static_cast<I*>(p);
}

}  // namespace bcam

// ", a, b" from "(a, b)", nothing from "()".
#define BCAM_TAIL_ARGS(...) __VA_OPT__(, __VA_ARGS__)

// Step 1 of the frame; format and arguments follow the handle.
#define BCAM_API_LOG(logname, fmt, h, args)                                                                \
  do {                                                                                                     \
    if (::bcam::LogDebugOn()) ::bcam::LogApiArgs(logname, fmt, static_cast<void*>(h) BCAM_TAIL_ARGS args); \
  } while (0)

// An export that forwards to one ICam slot and logs its call.
#define BCAM_DEFINE_LOGGED(exp, slot, logname, fmt, params, args) \
  BRISOMATCAM_API HRESULT BRISOMATCAM_CALL exp params {           \
    BCAM_API_LOG(logname, fmt, h, args);                          \
    if (!h) return BRISOMATCAM_E_INVALIDARG;                      \
    return ::bcam::CamOf(h)->slot args;                           \
  }

// An export that forwards to one ICam slot without an argument line.
#define BCAM_DEFINE_QUIET(exp, slot, params, args)      \
  BRISOMATCAM_API HRESULT BRISOMATCAM_CALL exp params { \
    if (!h) return BRISOMATCAM_E_INVALIDARG;            \
    return ::bcam::CamOf(h)->slot args;                 \
  }

// A second exported name bound to the same function. The target must be
// defined in the same file. gcc takes the target's inferred nothrow as an
// attribute the alias must repeat; clang reads nothrow as a noexcept that
// the header's declaration does not carry.
#if defined(__clang__)
#define BCAM_ALIAS_ATTRIBUTES(target) __attribute__((alias(#target)))
#else
#define BCAM_ALIAS_ATTRIBUTES(target) __attribute__((nothrow, alias(#target)))
#endif
#define BCAM_DEFINE_ALIAS(type, name, target, params) \
  BRISOMATCAM_API type BRISOMATCAM_CALL name params BCAM_ALIAS_ATTRIBUTES(target);
