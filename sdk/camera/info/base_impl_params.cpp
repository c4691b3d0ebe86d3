// The pixel formats a device lists itself, beyond what the model's flags
// say (the network cameras' own list).
#include <algorithm>

#include "camera/object/base_impl.h"
#include "usb/device/cam.h"

namespace bcam {

// 173 reset_Defect: camera/corrections/base_impl_correction.cpp
// 174 AAF: camera/device/base_impl_accessory.cpp
HRESULT BRISOMATCAM_CALL BaseImpl::get_DevicePixelFormat(signed char index, unsigned* format) {  // 175
  CamFormatList list{};
  device_->GetExtraFormats(&list);
  const unsigned count = std::min<unsigned>(list.count, sizeof list.code);
  if (count == 0) return Unsupported("get_DevicePixelFormat");
  if (format == nullptr) return BRISOMATCAM_E_POINTER;
  if (index == -1) {
    *format = count;
    return BRISOMATCAM_S_OK;
  }
  if (index < 0 || unsigned(index) >= count) return BRISOMATCAM_E_INVALIDARG;
  *format = list.code[unsigned(index)];
  return BRISOMATCAM_S_OK;
}
// 178 to 183 and 188, the autofocus methods: camera/lens/base_impl_lens.cpp

}  // namespace bcam
