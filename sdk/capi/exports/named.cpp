// Options, named values and the exports served by sub-interfaces.
#include "capi/open/export_frame.h"
#include "capi/exports/hooks.h"

namespace {

constexpr unsigned kOptionIsp = 0x5f;

// Calls one slot of a sub-interface; E_NOTIMPL when the camera offers none.
template <class I, class Call>
HRESULT WithSub(HVaskcam h, const bcam::Guid& iid, Call call) {
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  I* sub = bcam::SubInterface<I>(h, iid);
  if (!sub) return BRISOMATCAM_E_NOTIMPL;
  return call(sub);
}

HRESULT ST4Guide(HVaskcam h, unsigned direction, unsigned durationMs) {
  BCAM_API_LOG("Api_ST4PlusGuide", "%p, %u, %u", h, (direction, durationMs));
  return WithSub<bcam::IST4>(h, bcam::IID_IST4, [&](bcam::IST4* s) { return s->ST4PlusGuide(direction, durationMs); });
}

HRESULT ST4GuideState(HVaskcam h) {
  return WithSub<bcam::IST4>(h, bcam::IID_IST4, [](bcam::IST4* s) { return s->ST4PlusGuideState(); });
}

}  // namespace

extern "C" {

// A null handle sets a global option.
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_put_Option(HVaskcam h, unsigned option, int value) {
  BCAM_API_LOG("Api_put_Option", "%p, 0x%02x, %d", h, (option, value));
  if (!h) return bcam::GlobalPutOption(option, value);
  return bcam::CamOf(h)->put_Option(option, value);
}

// A null handle reads a global option.
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_get_Option(HVaskcam h, unsigned option, int* value) {
  if (!h) return bcam::GlobalGetOption(option, value);
  return bcam::CamOf(h)->get_Option(option, value);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllIspEnable(HVaskcam h, int value) {
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  return bcam::CamOf(h)->put_Option(kOptionIsp, value);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllReadPtr(HVaskcam h, const char* key, int argument, void* value) {
  if (!key || !value) return BRISOMATCAM_E_POINTER;
  if (!h) return bcam::GlobalReadPtr(key, value, argument);
  return bcam::CamOf(h)->ReadPtr(key, value, argument);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllWritePtr(HVaskcam h, const char* key, int value, const void* data) {
  if (!key) return BRISOMATCAM_E_POINTER;
  if (!h) return bcam::GlobalWritePtr(key, data, value);
  if (!data) return BRISOMATCAM_E_POINTER;
  return bcam::CamOf(h)->WritePtr(key, data, value);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_query_Name(HVaskcam h, char name[64]) {
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  return bcam::CamOf(h)->ReadPtr("name", name, 0);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_set_Name(HVaskcam h, const char* name) {
  BCAM_API_LOG("Api_set_Name", "%p, %s", h, (name ? name : ""));
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  return bcam::CamOf(h)->WritePtr("name", name, 0);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_export_Cfg(HVaskcam h, const char* path) {
  BCAM_API_LOG("Api_export_Cfg", "%p, %s", h, (path ? path : ""));
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  return bcam::CamOf(h)->export_Cfg(path);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_get_StillResolutionNumber(HVaskcam h) {
  return WithSub<bcam::IStillImage>(h, bcam::IID_IStillImage,
                                    [](bcam::IStillImage* s) { return s->get_StillResolutionNumber(); });
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_get_StillResolution(HVaskcam h, unsigned index, int* width,
                                                                         int* height) {
  return WithSub<bcam::IStillImage>(h, bcam::IID_IStillImage,
                                    [&](bcam::IStillImage* s) { return s->get_StillResolution(index, width, height); });
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_get_SerialNumber(HVaskcam h, char serial[32]) {
  return WithSub<bcam::ISerialNumber>(h, bcam::IID_ISerialNumber,
                                      [&](bcam::ISerialNumber* s) { return s->get_SerialNumber(serial); });
}

#define BCAM_DEFINE_VERSION_EXPORT(Name, type)                                                              \
  BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_##Name(HVaskcam h, type out) {                       \
    return WithSub<bcam::IVersion>(h, bcam::IID_IVersion, [&](bcam::IVersion* s) { return s->Name(out); }); \
  }
BCAM_DEFINE_VERSION_EXPORT(get_FwVersion, char*)
BCAM_DEFINE_VERSION_EXPORT(get_HwVersion, char*)
BCAM_DEFINE_VERSION_EXPORT(get_ProductionDate, char*)
BCAM_DEFINE_VERSION_EXPORT(get_FpgaVersion, char*)
BCAM_DEFINE_VERSION_EXPORT(get_Revision, unsigned short*)
#undef BCAM_DEFINE_VERSION_EXPORT

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_ST4PlusGuide(HVaskcam h, unsigned direction, unsigned durationMs) {
  return ST4Guide(h, direction, durationMs);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL HandleST4PlusGuide(HVaskcam h, unsigned direction, unsigned durationMs) {
  return ST4Guide(h, direction, durationMs);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_ST4PlusGuideState(HVaskcam h) { return ST4GuideState(h); }

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL HandleST4PlusGuideState(HVaskcam h) { return ST4GuideState(h); }

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllWriteFlashBlock(HVaskcam h, int noReadBack, unsigned zone, const void* data,
                                                            unsigned length, unsigned offset, unsigned blockSize) {
  return WithSub<bcam::IUpdate>(h, bcam::IID_IUpdate, [&](bcam::IUpdate* update) {
    // The USB device answers the key with its result, a network device may
    // write it: either 1 means the boot loader.
    int bootLoader = 0;
    const HRESULT hr = bcam::CamOf(h)->ReadPtr("bootloader", &bootLoader, 0);
    const bool boot = hr == 1 || (hr >= 0 && bootLoader == 1);
    return bcam::WriteFlashBlock(update, noReadBack, boot, zone, data, length, offset, blockSize);
  });
}

}  // extern "C"
