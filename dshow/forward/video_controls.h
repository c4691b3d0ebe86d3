// The standard image-adjustment and exposure interfaces of video devices,
// mapped onto the camera's own operations: the processing amplifier
// (IAMVideoProcAmp and its per-property form IVideoProcAmp) and the camera
// control's exposure (IAMCameraControl and ICameraControl, log2 seconds, and
// the relative exposure in microseconds). Both go through the owner's
// forwarded ICam, so without a camera every call is E_UNEXPECTED.
#pragma once

#include "forward/cam_forward.h"
#include "forward/control_interfaces.h"
#include "forward/host_units.h"

namespace bcam::dshow {

inline constexpr HRESULT kPropIdUnsupported = HRESULT(0x80070490);
inline constexpr long kFlagAuto = 1;
inline constexpr long kFlagManual = 2;

#define BCAM_DSHOW_PROPERTY_DECL(name)                                     \
  HRESULT STDMETHODCALLTYPE get_##name(long* value, long* flags) override; \
  HRESULT STDMETHODCALLTYPE put_##name(long value, long flags) override;   \
  HRESULT STDMETHODCALLTYPE getRange_##name(long* min, long* max, long* step, long* defValue, long* caps) override;

class ProcAmpForwarder final : public IAMVideoProcAmp, public IVideoProcAmp {
 public:
  ProcAmpForwarder(FilterICam* cam, IUnknown* owner) : cam_(cam), owner_(owner) {}
  void* Find(REFIID iid);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return owner_->QueryInterface(iid, out); }
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_->Release(); }

  HRESULT STDMETHODCALLTYPE GetRange(long property, long* min, long* max, long* step, long* defValue,
                                     long* caps) override;
  HRESULT STDMETHODCALLTYPE Set(long property, long value, long flags) override;
  HRESULT STDMETHODCALLTYPE Get(long property, long* value, long* flags) override;

  BCAM_DSHOW_PROPERTY_DECL(BacklightCompensation)
  BCAM_DSHOW_PROPERTY_DECL(Brightness)
  BCAM_DSHOW_PROPERTY_DECL(ColorEnable)
  BCAM_DSHOW_PROPERTY_DECL(Contrast)
  BCAM_DSHOW_PROPERTY_DECL(Gamma)
  BCAM_DSHOW_PROPERTY_DECL(Saturation)
  BCAM_DSHOW_PROPERTY_DECL(Sharpness)
  BCAM_DSHOW_PROPERTY_DECL(WhiteBalance)
  BCAM_DSHOW_PROPERTY_DECL(Gain)
  BCAM_DSHOW_PROPERTY_DECL(Hue)
  BCAM_DSHOW_PROPERTY_DECL(DigitalMultiplier)
  BCAM_DSHOW_PROPERTY_DECL(PowerlineFrequency)
  HRESULT STDMETHODCALLTYPE get_WhiteBalanceComponent(long*, long*, long*) override { return kPropIdUnsupported; }
  HRESULT STDMETHODCALLTYPE put_WhiteBalanceComponent(long, long, long) override { return kPropIdUnsupported; }
  HRESULT STDMETHODCALLTYPE getRange_WhiteBalanceComponent(long*, long*, long*, long*, long*) override {
    return kPropIdUnsupported;
  }

 private:
  FilterICam* cam_;
  IUnknown* owner_;
};

class CameraControlForwarder final : public IAMCameraControl, public ICameraControl {
 public:
  CameraControlForwarder(CamForwarder* cam, IUnknown* owner) : cam_(cam), owner_(owner) {}
  void* Find(REFIID iid);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return owner_->QueryInterface(iid, out); }
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_->Release(); }

  HRESULT STDMETHODCALLTYPE GetRange(long property, long* min, long* max, long* step, long* defValue,
                                     long* caps) override;
  HRESULT STDMETHODCALLTYPE Set(long property, long value, long flags) override;
  HRESULT STDMETHODCALLTYPE Get(long property, long* value, long* flags) override;

  BCAM_DSHOW_PROPERTY_DECL(Exposure)
  BCAM_DSHOW_PROPERTY_DECL(Focus)
  BCAM_DSHOW_PROPERTY_DECL(Iris)
  BCAM_DSHOW_PROPERTY_DECL(Zoom)
  HRESULT STDMETHODCALLTYPE get_FocalLengths(long*, long*, long*) override { return kPropIdUnsupported; }
  BCAM_DSHOW_PROPERTY_DECL(Pan)
  BCAM_DSHOW_PROPERTY_DECL(Tilt)
  HRESULT STDMETHODCALLTYPE get_PanTilt(long*, long*, long*) override { return kPropIdUnsupported; }
  HRESULT STDMETHODCALLTYPE put_PanTilt(long, long, long) override { return kPropIdUnsupported; }
  BCAM_DSHOW_PROPERTY_DECL(Roll)
  BCAM_DSHOW_PROPERTY_DECL(ExposureRelative)
  BCAM_DSHOW_PROPERTY_DECL(FocusRelative)
  BCAM_DSHOW_PROPERTY_DECL(IrisRelative)
  BCAM_DSHOW_PROPERTY_DECL(ZoomRelative)
  HRESULT STDMETHODCALLTYPE get_PanRelative(long*, long*) override { return kPropIdUnsupported; }
  HRESULT STDMETHODCALLTYPE put_PanRelative(long, long) override { return kPropIdUnsupported; }
  HRESULT STDMETHODCALLTYPE get_TiltRelative(long*, long*) override { return kPropIdUnsupported; }
  HRESULT STDMETHODCALLTYPE put_TiltRelative(long, long) override { return kPropIdUnsupported; }
  HRESULT STDMETHODCALLTYPE get_PanTiltRelative(long*, long*, long*) override { return kPropIdUnsupported; }
  HRESULT STDMETHODCALLTYPE put_PanTiltRelative(long, long, long) override { return kPropIdUnsupported; }
  HRESULT STDMETHODCALLTYPE getRange_PanRelative(long*, long*, long*, long*, long*) override {
    return kPropIdUnsupported;
  }
  HRESULT STDMETHODCALLTYPE getRange_TiltRelative(long*, long*, long*, long*, long*) override {
    return kPropIdUnsupported;
  }
  BCAM_DSHOW_PROPERTY_DECL(RollRelative)
  HRESULT STDMETHODCALLTYPE get_ScanMode(long*, long*) override { return kPropIdUnsupported; }
  HRESULT STDMETHODCALLTYPE put_ScanMode(long, long) override { return kPropIdUnsupported; }
  HRESULT STDMETHODCALLTYPE get_PrivacyMode(long*, long*) override { return kPropIdUnsupported; }
  HRESULT STDMETHODCALLTYPE put_PrivacyMode(long, long) override { return kPropIdUnsupported; }

 private:
  // The exposure flags: Auto while auto exposure is on.
  HRESULT ReadFlags(long* flags);

  CamForwarder* cam_;
  IUnknown* owner_;
};
#undef BCAM_DSHOW_PROPERTY_DECL

// Everything a host asks the filter or a pin for by the camera's own ids
// and the video-device ids, answered by one set of forwarders.
struct CameraInterfaces {
  CameraInterfaces(CCamera* filter, IUnknown* owner, bool presets)
      : cam(filter, owner, presets), procAmp(&cam, owner), control(&cam, owner) {}
  // The interface for `iid` (no reference added), or null.
  void* Find(REFIID iid) {
    if (void* p = cam.Find(iid)) return p;
    if (void* p = procAmp.Find(iid)) return p;
    return control.Find(iid);
  }
  CamForwarder cam;
  ProcAmpForwarder procAmp;
  CameraControlForwarder control;
};

}  // namespace bcam::dshow
