// Log exports of the C interface. Each second name is an alias of the same
// function, not a copy.
#include <cstdarg>

#include "brisomatcam.h"
#include "foundation/log/log.h"

extern "C" {

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllputPrivateFlag(uint32_t value, uint32_t mask) {
  bcam::LogPutPrivateFlag(value, mask);
  return BRISOMATCAM_S_OK;
}

BRISOMATCAM_API uint32_t BRISOMATCAM_CALL DllgetPrivateFlag(void) { return bcam::LogFlagsNow(); }

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_log_File(const BrisomatcamChar* path) {
  return bcam::LogOpenHostFile(path);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_log_Level(int level) { return bcam::LogSetLevel(level); }

BRISOMATCAM_API void BRISOMATCAM_CALL Brisomatcam_log(int type, const char* format, ...) {
  if (!bcam::LogTypeOn(type)) return;
  va_list args;
  va_start(args, format);
  bcam::LogPrintfV(format, args);
  va_end(args);
}

BRISOMATCAM_API void BRISOMATCAM_CALL Dlllog(int type, const char* format, ...)
    __attribute__((alias("Brisomatcam_log")));

BRISOMATCAM_API void BRISOMATCAM_CALL Brisomatcam_log_str(int type, const char* text) {
  if (bcam::LogTypeOn(type) && text) bcam::LogText(text);
}

BRISOMATCAM_API void BRISOMATCAM_CALL Dlllogstr(int type, const char* text)
    __attribute__((alias("Brisomatcam_log_str")));

}  // extern "C"
