// The acquisition window's interface as the data source's entry sees it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace bcam::twain {

class CTWAIN {
 public:
  virtual ~CTWAIN() = default;
  // The size of the image a transfer delivers; 0 x 0 without a camera.
  virtual void GetImageSize(uint32_t& width, uint32_t& height) = 0;
  // The dialog is going away (`destroying`: from its WM_DESTROY).
  virtual void DestroyUI(bool destroying) = 0;
  virtual void CloseCamera() = 0;
  // Copies the image into `buffer` of `capacity` bytes; false when there is none.
  virtual bool GetImage(uint8_t* buffer, size_t capacity, uint32_t& width, uint32_t& height) = 0;
  // Every dialog message the dialog procedure does not handle itself.
  virtual INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Leaves a full-screen preview: non-zero when the preview was full screen.
  virtual int LeaveFullScreen() = 0;
  // The dialog is not shown and the host may ask for the image at once:
  // the camera is opened now rather than by the camera page's timer.
  virtual void OpenWithoutUI() = 0;
};

}  // namespace bcam::twain
