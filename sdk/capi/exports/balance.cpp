// The stand-alone white-balance exports: the conversions between gains and
// temperature/tint, and the one-shot white balance of a caller's bitmap.
#include "brisomatcam.h"
#include "foundation/log/log.h"
#include "pipeline/colour/balance.h"
#include "pipeline/colour/temp_tint.h"

BRISOMATCAM_API void BRISOMATCAM_CALL Brisomatcam_TempTint2Gain(int temp, int tint, int* gain) {
  if (gain == nullptr) {
    BCAM_LOG_DEBUG("Brisomatcam_TempTint2Gain", "null pointer");
    return;
  }
  bcam::TempTint2Gain(temp, tint, gain);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_Gain2TempTint(const int* gain, int* temp, int* tint) {
  if (gain == nullptr || temp == nullptr || tint == nullptr) {
    BCAM_LOG_DEBUG("Brisomatcam_Gain2TempTint", "null pointer");
    return BRISOMATCAM_E_POINTER;
  }
  return bcam::Gain2TempTint(gain, temp, tint) ? BRISOMATCAM_S_OK : BRISOMATCAM_E_INVALIDARG;
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllAwbOnce(void* image, int width, int height, const BrisomatcamRect* rect,
                                                    int bits) {
  if (rect == nullptr) {
    BCAM_LOG_DEBUG("DllAwbOnce", "null pointer");
    return 1;
  }
  const int r = bcam::AwbOnceBitmap(image, width, height, rect->left, rect->top, rect->right, rect->bottom, bits);
  if (r != 0) BCAM_LOG_DEBUG("DllAwbOnce", "%s", "unchanged");
  return r;
}
