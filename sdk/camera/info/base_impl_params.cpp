// The parameter methods of the camera object: resolution, speed, exposure,
// gain, colour, corrections, device memory and ports,
// autofocus, named values, configuration access. Each forwards to the
// parameter layer once its operation is built; until then it answers
// E_NOTIMPL.
#include "camera/object/base_impl.h"

namespace bcam {

// 173 reset_Defect: camera/corrections/base_impl_correction.cpp
// 174 AAF: camera/device/base_impl_accessory.cpp
HRESULT BRISOMATCAM_CALL BaseImpl::get_DevicePixelFormat(signed char index, unsigned* format) {  // 175
  return Unsupported("get_DevicePixelFormat");
}
// 178 to 183 and 188, the autofocus methods: camera/lens/base_impl_lens.cpp

}  // namespace bcam
