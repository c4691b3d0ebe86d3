// IFilterPages: what the filter's property pages reach beyond the forwarded
// camera interfaces. Answered by the filter and by both pins (a pin answers
// for its filter), so a page bound to either finds the same filter.
//
// The event window and message are single machine words: written by the
// pages on the host's user-interface thread, read by the camera's event
// callback on a camera thread.
#pragma once

#include "base/com_headers.h"
#include "brisomatcam.h"

namespace bcam::dshow {

struct IFilterPages : public IUnknown {
  // The window camera events are posted to (wParam = the event code) and its
  // message; none: null and 0. E_POINTER for a null argument.
  virtual HRESULT STDMETHODCALLTYPE get_EventWindow(HWND* window, UINT* message) = 0;
  // Registers the window and message (null and 0 clear the registration).
  virtual HRESULT STDMETHODCALLTYPE put_EventWindow(HWND window, UINT message) = 0;
  // The SDK camera the filter holds, for queries the forwarded interfaces do
  // not carry; null without one. The filter keeps it open while it lives.
  virtual HVaskcam STDMETHODCALLTYPE CameraHandle() = 0;
  // 1 when the filter opened its camera with temperature/tint white balance,
  // 0 for RGB gains. E_POINTER for null.
  virtual HRESULT STDMETHODCALLTYPE get_TempTint(int* on) = 0;
};
extern const IID IID_IFilterPages;

}  // namespace bcam::dshow
