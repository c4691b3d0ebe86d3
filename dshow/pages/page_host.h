// The filter as its property pages reach it beyond the forwarded camera
// interfaces: the SDK camera handle (for the queries those interfaces do not
// carry) and the one event window the camera's events are posted to.
#pragma once

#include "base/com_headers.h"
#include "brisomatcam.h"

namespace bcam::dshow {

// The filter's event message; event n is relayed as kEventMessage + n.
inline constexpr UINT kEventMessage = WM_APP + 101;
// Relayed codes the colour pages act on.
inline constexpr UINT kTempTintChanged = kEventMessage + 2;
inline constexpr UINT kGainsChanged = kEventMessage + 6;
// Page-to-page notices, posted to every window of the frame.
inline constexpr UINT kSettingsReloaded = 0xA758;
inline constexpr UINT kExposureMayChange = 0xA759;
inline constexpr UINT kFormatChanged = 0xA760;
inline constexpr UINT kSamplingChanged = 0xA761;
inline constexpr UINT kLowNoiseChanged = 0xA762;

struct IPageHost : public IUnknown {
  // The opened SDK camera, or null.
  virtual HVaskcam STDMETHODCALLTYPE CameraHandle() = 0;
  virtual HWND STDMETHODCALLTYPE EventWindow() = 0;
  // `window` receives `message` with the event code as wParam (none: null, 0).
  virtual void STDMETHODCALLTYPE SetEventWindow(HWND window, UINT message) = 0;
};
extern const IID IID_IPageHost;

}  // namespace bcam::dshow
