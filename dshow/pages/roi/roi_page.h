// The "ROI" page: the camera's reference rectangle (what white balance,
// auto exposure and black balance measure) on a scaled outline of the
// image, drawn, moved or resized with the mouse or moved with the arrow
// keys, each change written to the camera at once. While the page is
// shown the camera makes the rectangle blink in the live video.
#pragma once

#include "pages/mui_page.h"
#include "pages/roi/roi_geometry.h"

namespace bcam::dshow {

class CRoiPropertyPage : public CMuiPropertyPage {
 public:
  explicit CRoiPropertyPage(IUnknown* outer);
  HRESULT OnDeactivate() override;
  INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  // The drawing control's messages.
  LRESULT OnControlMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  void InitPage() override;

 private:
  void InitDialog();
  RoiFlips Flips() const;
  // The camera's rectangle; false when it cannot be read.
  bool ReadRect(BrisomatcamRect& r) const;
  RECT Shown() const;
  void Paint(HDC dc);
  void ArrowKey(int dx, int dy);
  void DragUpdate(POINT p);

  RoiView view_;
  RoiHit hit_ = RoiHit::None;
  POINT start_ = {};
  BrisomatcamRect startRect_ = {};
  HWND control_ = nullptr;
  WNDPROC controlPrevious_ = nullptr;
  HCURSOR moveCursor_ = nullptr;
  int d_ = 2;
};

}  // namespace bcam::dshow
