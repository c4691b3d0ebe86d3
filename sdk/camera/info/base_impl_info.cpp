// Small settings answered by the camera object itself: the two-value
// setting.
#include "camera/object/base_impl.h"
#include "usb/device/cam.h"

namespace bcam {

HRESULT BRISOMATCAM_CALL BaseImpl::put_Temperature(short temperature) { return Unsupported("put_Temperature"); }  // 79

HRESULT BRISOMATCAM_CALL BaseImpl::put_XY(int x, int y) { return Device()->bSetXY(x, y); }  // 147

}  // namespace bcam
