// Small settings answered by the camera object itself: the cooling target
// by its older name and the two-value setting.
#include "camera/object/base_impl.h"
#include "usb/device/cam.h"

namespace bcam {

// The cooling target in tenths of a degree, as put_TECTarget takes it.
HRESULT BRISOMATCAM_CALL BaseImpl::put_Temperature(short temperature) { return put_TECTarget(temperature); }  // 79

HRESULT BRISOMATCAM_CALL BaseImpl::put_XY(int x, int y) { return Device()->bSetXY(x, y); }  // 147

}  // namespace bcam
