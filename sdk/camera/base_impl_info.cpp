// Camera information and small settings (sizes, ranges, temperature, fan and
// cooler, frame rate) and the region of interest.
#include "camera/base_impl.h"
#include "usb/cam.h"

namespace bcam {

HRESULT BRISOMATCAM_CALL BaseImpl::put_Size(int width, int height) { return NotBuilt("put_Size"); }             // 3
HRESULT BRISOMATCAM_CALL BaseImpl::get_Size(int* width, int* height) { return NotBuilt("get_Size"); }           // 4
HRESULT BRISOMATCAM_CALL BaseImpl::get_eSize(unsigned* index) { return NotBuilt("get_eSize"); }                 // 6
HRESULT BRISOMATCAM_CALL BaseImpl::get_ExpTimeRange(unsigned* minTime, unsigned* maxTime, unsigned* defTime) {  // 57
  return NotBuilt("get_ExpTimeRange");
}
// slot 58
HRESULT BRISOMATCAM_CALL BaseImpl::get_ExpoAGainRange(unsigned short* minGain, unsigned short* maxGain,
                                                      unsigned short* defGain) {
  return NotBuilt("get_ExpoAGainRange");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_Resolution(unsigned index, int* width, int* height) {  // 60
  return NotBuilt("get_Resolution");
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_VignetAmountInt(int amount) { return NotBuilt("put_VignetAmountInt"); }   // 63
HRESULT BRISOMATCAM_CALL BaseImpl::get_VignetAmountInt(int* amount) { return NotBuilt("get_VignetAmountInt"); }  // 64
HRESULT BRISOMATCAM_CALL BaseImpl::put_VignetMidPointInt(int midPoint) {                                         // 65
  return NotBuilt("put_VignetMidPointInt");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_VignetMidPointInt(int* midPoint) {  // 66
  return NotBuilt("get_VignetMidPointInt");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_MonoMode() { return NotBuilt("get_MonoMode"); }                          // 72
HRESULT BRISOMATCAM_CALL BaseImpl::get_MaxBitDepth() { return NotBuilt("get_MaxBitDepth"); }                    // 75
HRESULT BRISOMATCAM_CALL BaseImpl::get_Temperature(short* temperature) { return NotBuilt("get_Temperature"); }  // 78
HRESULT BRISOMATCAM_CALL BaseImpl::put_Temperature(short temperature) { return NotBuilt("put_Temperature"); }   // 79
HRESULT BRISOMATCAM_CALL BaseImpl::put_Roi(unsigned x, unsigned y, unsigned width, unsigned height) {           // 80
  return NotBuilt("put_Roi");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_Roi(unsigned* x, unsigned* y, unsigned* width, unsigned* height) {  // 81
  return NotBuilt("get_Roi");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_Fan(short* speed) { return NotBuilt("get_Fan"); }                    // 82
HRESULT BRISOMATCAM_CALL BaseImpl::get_TEC(int* on) { return NotBuilt("get_TEC"); }                         // 84
HRESULT BRISOMATCAM_CALL BaseImpl::get_ResolutionRatio(unsigned index, int* numerator, int* denominator) {  // 86
  return NotBuilt("get_ResolutionRatio");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_TECTarget(int* target) { return NotBuilt("get_TECTarget"); }      // 87
HRESULT BRISOMATCAM_CALL BaseImpl::get_Field() { return NotBuilt("get_Field"); }                         // 89
HRESULT BRISOMATCAM_CALL BaseImpl::get_FanMaxSpeed() { return NotBuilt("get_FanMaxSpeed"); }             // 91
HRESULT BRISOMATCAM_CALL BaseImpl::get_FrameRate(unsigned* frames, unsigned* timeMs, unsigned* total) {  // 92
  return NotBuilt("get_FrameRate");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_FinalSize(int* width, int* height) {  // 134
  return NotBuilt("get_FinalSize");
}
// slot 140
HRESULT BRISOMATCAM_CALL BaseImpl::put_RoiN(const unsigned* x, const unsigned* y, const unsigned* width,
                                            const unsigned* height, unsigned count) {
  return NotBuilt("put_RoiN");
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_RoiMode(int mode, unsigned x, unsigned y) {  // 163
  return NotBuilt("put_RoiMode");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_RoiMode(int* mode, unsigned* x, unsigned* y) {  // 164
  return NotBuilt("get_RoiMode");
}
// slot 169
HRESULT BRISOMATCAM_CALL BaseImpl::get_FrameRateEx(unsigned* frames, unsigned* timeMs, unsigned* total,
                                                   unsigned* delivered, unsigned* totalDelivered) {
  return NotBuilt("get_FrameRateEx");
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_XY(int x, int y) { return Device()->bSetXY(x, y); }  // 147

}  // namespace bcam
