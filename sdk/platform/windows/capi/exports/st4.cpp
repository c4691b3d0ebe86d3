// The guide port exports without a camera handle (Windows library only).
#include "brisomatcam.h"
#include "platform/windows/usb/accessories/st4_guide_port.h"

extern "C" {

BRISOMATCAM_API int BRISOMATCAM_CALL DllST4Connect(int flag) { return bcam::St4Connect(flag); }
BRISOMATCAM_API int BRISOMATCAM_CALL DllST4PlusGuide(unsigned direction, unsigned durationMs) {
  return bcam::St4PlusGuide(direction, durationMs);
}
BRISOMATCAM_API int BRISOMATCAM_CALL DllST4PlusGuideState(void) { return bcam::St4PlusGuideState(); }

}  // extern "C"
