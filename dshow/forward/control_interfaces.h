// The per-property processing-amplifier and camera-control interfaces of
// kernel-streaming video devices, in their published method order (the
// platform headers here do not declare them).
#pragma once

#include "base/com_headers.h"

namespace bcam::dshow {

#define BCAM_DSHOW_PROPERTY_METHODS(name)                                     \
  virtual HRESULT STDMETHODCALLTYPE get_##name(long* value, long* flags) = 0; \
  virtual HRESULT STDMETHODCALLTYPE put_##name(long value, long flags) = 0;   \
  virtual HRESULT STDMETHODCALLTYPE getRange_##name(long* min, long* max, long* step, long* defValue, long* caps) = 0;

struct IVideoProcAmp : public IUnknown {
  BCAM_DSHOW_PROPERTY_METHODS(BacklightCompensation)
  BCAM_DSHOW_PROPERTY_METHODS(Brightness)
  BCAM_DSHOW_PROPERTY_METHODS(ColorEnable)
  BCAM_DSHOW_PROPERTY_METHODS(Contrast)
  BCAM_DSHOW_PROPERTY_METHODS(Gamma)
  BCAM_DSHOW_PROPERTY_METHODS(Saturation)
  BCAM_DSHOW_PROPERTY_METHODS(Sharpness)
  BCAM_DSHOW_PROPERTY_METHODS(WhiteBalance)
  BCAM_DSHOW_PROPERTY_METHODS(Gain)
  BCAM_DSHOW_PROPERTY_METHODS(Hue)
  BCAM_DSHOW_PROPERTY_METHODS(DigitalMultiplier)
  BCAM_DSHOW_PROPERTY_METHODS(PowerlineFrequency)
  virtual HRESULT STDMETHODCALLTYPE get_WhiteBalanceComponent(long* value1, long* value2, long* flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_WhiteBalanceComponent(long value1, long value2, long flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE getRange_WhiteBalanceComponent(long* min, long* max, long* step, long* defValue,
                                                                   long* caps) = 0;
};

struct ICameraControl : public IUnknown {
  BCAM_DSHOW_PROPERTY_METHODS(Exposure)
  BCAM_DSHOW_PROPERTY_METHODS(Focus)
  BCAM_DSHOW_PROPERTY_METHODS(Iris)
  BCAM_DSHOW_PROPERTY_METHODS(Zoom)
  virtual HRESULT STDMETHODCALLTYPE get_FocalLengths(long* ocular, long* objectiveMin, long* objectiveMax) = 0;
  BCAM_DSHOW_PROPERTY_METHODS(Pan)
  BCAM_DSHOW_PROPERTY_METHODS(Tilt)
  virtual HRESULT STDMETHODCALLTYPE get_PanTilt(long* pan, long* tilt, long* flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_PanTilt(long pan, long tilt, long flags) = 0;
  BCAM_DSHOW_PROPERTY_METHODS(Roll)
  BCAM_DSHOW_PROPERTY_METHODS(ExposureRelative)
  BCAM_DSHOW_PROPERTY_METHODS(FocusRelative)
  BCAM_DSHOW_PROPERTY_METHODS(IrisRelative)
  BCAM_DSHOW_PROPERTY_METHODS(ZoomRelative)
  virtual HRESULT STDMETHODCALLTYPE get_PanRelative(long* value, long* flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_PanRelative(long value, long flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TiltRelative(long* value, long* flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_TiltRelative(long value, long flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PanTiltRelative(long* pan, long* tilt, long* flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_PanTiltRelative(long pan, long tilt, long flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE getRange_PanRelative(long* min, long* max, long* step, long* defValue,
                                                         long* caps) = 0;
  virtual HRESULT STDMETHODCALLTYPE getRange_TiltRelative(long* min, long* max, long* step, long* defValue,
                                                          long* caps) = 0;
  BCAM_DSHOW_PROPERTY_METHODS(RollRelative)
  virtual HRESULT STDMETHODCALLTYPE get_ScanMode(long* value, long* flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ScanMode(long value, long flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PrivacyMode(long* value, long* flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_PrivacyMode(long value, long flags) = 0;
};
#undef BCAM_DSHOW_PROPERTY_METHODS

inline const IID IID_IVideoProcAmp = {0x4050560E, 0x42A7, 0x413A, {0x85, 0xC2, 0x09, 0x26, 0x9A, 0x2D, 0x0F, 0x44}};
inline const IID IID_ICameraControl = {0x2BA1785D, 0x4D1B, 0x44EF, {0x85, 0xE7, 0xC7, 0xF1, 0xD3, 0xF2, 0x01, 0x84}};

}  // namespace bcam::dshow
