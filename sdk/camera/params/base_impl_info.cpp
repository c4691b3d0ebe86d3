// Small settings answered by the camera object itself: the region of
// interest.
#include "camera/object/base_impl.h"
#include "usb/cam.h"

namespace bcam {

HRESULT BRISOMATCAM_CALL BaseImpl::put_Temperature(short temperature) { return NotBuilt("put_Temperature"); }  // 79
HRESULT BRISOMATCAM_CALL BaseImpl::put_Roi(unsigned x, unsigned y, unsigned width, unsigned height) {          // 80
  return NotBuilt("put_Roi");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_Roi(unsigned* x, unsigned* y, unsigned* width, unsigned* height) {  // 81
  return NotBuilt("get_Roi");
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

HRESULT BRISOMATCAM_CALL BaseImpl::put_XY(int x, int y) { return Device()->bSetXY(x, y); }  // 147

}  // namespace bcam
