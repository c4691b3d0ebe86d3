// Small settings answered by the camera object itself: the integer forms
// of the vignetting settings and the two-value setting.
#include "camera/object/base_impl.h"
#include "usb/cam.h"

namespace bcam {

HRESULT BRISOMATCAM_CALL BaseImpl::put_VignetAmountInt(int amount) { return NotBuilt("put_VignetAmountInt"); }   // 63
HRESULT BRISOMATCAM_CALL BaseImpl::get_VignetAmountInt(int* amount) { return NotBuilt("get_VignetAmountInt"); }  // 64
HRESULT BRISOMATCAM_CALL BaseImpl::put_VignetMidPointInt(int midPoint) {                                         // 65
  return NotBuilt("put_VignetMidPointInt");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_VignetMidPointInt(int* midPoint) {  // 66
  return NotBuilt("get_VignetMidPointInt");
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_Temperature(short temperature) { return NotBuilt("put_Temperature"); }  // 79

HRESULT BRISOMATCAM_CALL BaseImpl::put_XY(int x, int y) { return Device()->bSetXY(x, y); }  // 147

}  // namespace bcam
