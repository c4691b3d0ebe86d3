// The "Frame Rate" pages: the precise page (USB bandwidth share and a
// precise frame rate in tenths of a frame per second, its limits re-read
// whenever another page changes what they depend on) and the speed page
// (the camera's speed level). Both write to the camera at once.
#pragma once

#include "pages/mui_page.h"

namespace bcam::dshow {

class CPrecisePropertyPage : public CMuiPropertyPage {
 public:
  explicit CPrecisePropertyPage(IUnknown* outer);
  INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void InitPage() override;

 private:
  void Refresh();
  // The frame-rate limits and the current rate; what cannot be read keeps
  // what the page shows.
  void ShowFrameRate();
  void OnSlider(int id, int position) override;
};

class CSpeedPropertyPage : public CMuiPropertyPage {
 public:
  explicit CSpeedPropertyPage(IUnknown* outer);

 protected:
  void InitPage() override;

 private:
  void ShowSpeed();
  void Reload() override { ShowSpeed(); }
  void OnSlider(int id, int position) override;
};

}  // namespace bcam::dshow
