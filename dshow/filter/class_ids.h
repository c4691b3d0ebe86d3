// The filter's class ids: the generic class (index -1) and the sixteen
// per-camera classes (index 0..15), and the filter's own IAdvanced.
#pragma once

#include "base/com_headers.h"

namespace bcam::dshow {

inline constexpr int kGenericIndex = -1;
inline constexpr int kCameraClasses = 16;
// Values below this given in place of an outer unknown are camera positions.
inline constexpr uintptr_t kPositionLimit = 128;

extern const CLSID kGenericFilterClsid;
// The class id of index -1..15.
CLSID FilterClsid(int index);

// The camera-time switch of the filter (and of its pins).
struct IAdvanced : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_CameraTime(int* on) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_CameraTime(int on) = 0;
};
extern const IID IID_IAdvanced;

}  // namespace bcam::dshow
