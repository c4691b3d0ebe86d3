// The parameter methods of the camera object: resolution, speed, exposure,
// gain, colour, level range, corrections, device memory and ports,
// autofocus, named values, configuration access. Each forwards to the
// parameter layer once its operation is built; until then it answers
// E_NOTIMPL.
#include "camera/object/base_impl.h"

namespace bcam {

HRESULT BRISOMATCAM_CALL BaseImpl::LevelRangeAuto() { return NotBuilt("LevelRangeAuto"); }         // 7
HRESULT BRISOMATCAM_CALL BaseImpl::IoControl(unsigned line, unsigned type, int value, int* out) {  // 109
  return NotBuilt("IoControl");
}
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
HRESULT BRISOMATCAM_CALL BaseImpl::put_SelfTrigger(const VaskcamSelfTrigger* settings) {  // 144
  return NotBuilt("put_SelfTrigger");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_SelfTrigger(VaskcamSelfTrigger* settings) {  // 145
  return NotBuilt("get_SelfTrigger");
}
HRESULT BRISOMATCAM_CALL BaseImpl::export_Cfg(const char* path) { return NotBuilt("export_Cfg"); }  // 170
HRESULT BRISOMATCAM_CALL BaseImpl::reset_Defect() { return NotBuilt("reset_Defect"); }              // 173
// 174 AAF: camera/device/base_impl_accessory.cpp
HRESULT BRISOMATCAM_CALL BaseImpl::get_DevicePixelFormat(signed char index, unsigned* format) {  // 175
  return NotBuilt("get_DevicePixelFormat");
}
// 178 to 183 and 188, the autofocus methods: camera/lens/base_impl_lens.cpp
HRESULT BRISOMATCAM_CALL BaseImpl::query_Feature(const char* name, int* value) {  // 189
  return NotBuilt("query_Feature");
}
HRESULT BRISOMATCAM_CALL BaseImpl::ReadPtr(const char* key, void* value, int argument) {  // 190
  return NotBuilt("ReadPtr");
}
HRESULT BRISOMATCAM_CALL BaseImpl::WritePtr(const char* key, const void* data, int value) {  // 191
  return NotBuilt("WritePtr");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_Cfg(const char* name, int* value) { return NotBuilt("get_Cfg"); }  // 195
HRESULT BRISOMATCAM_CALL BaseImpl::put_Cfg(const char* name, int value) { return NotBuilt("put_Cfg"); }   // 196

}  // namespace bcam
