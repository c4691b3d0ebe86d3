// The parameter methods of the camera object: resolution, speed, exposure,
// gain, colour, level range, corrections, device memory and ports,
// autofocus, named values, configuration access. Each forwards to the
// parameter layer once its operation is built; until then it answers
// E_NOTIMPL.
#include "camera/object/base_impl.h"

namespace bcam {

HRESULT BRISOMATCAM_CALL BaseImpl::LevelRangeAuto() { return NotBuilt("LevelRangeAuto"); }  // 7
// slot 135
HRESULT BRISOMATCAM_CALL BaseImpl::put_LevelRangeV2(unsigned short mode, const BrisomatcamRect* roi,
                                                    const unsigned short* low, const unsigned short* high) {
  return NotBuilt("put_LevelRangeV2");
}
// slot 136
HRESULT BRISOMATCAM_CALL BaseImpl::get_LevelRangeV2(unsigned short* mode, BrisomatcamRect* roi, unsigned short* low,
                                                    unsigned short* high) {
  return NotBuilt("get_LevelRangeV2");
}
HRESULT BRISOMATCAM_CALL BaseImpl::reset_Defect() { return NotBuilt("reset_Defect"); }  // 173
// 174 AAF: camera/device/base_impl_accessory.cpp
HRESULT BRISOMATCAM_CALL BaseImpl::get_DevicePixelFormat(signed char index, unsigned* format) {  // 175
  return NotBuilt("get_DevicePixelFormat");
}
// 178 to 183 and 188, the autofocus methods: camera/lens/base_impl_lens.cpp

}  // namespace bcam
