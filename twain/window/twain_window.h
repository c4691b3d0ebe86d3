// The acquisition window's interface as the data source's entry sees it.
#pragma once

#include <windows.h>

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
};

// The acquisition window. This build has no camera in it yet: the dialog
// stays empty, the image size is 0 x 0 and no image can be taken.
class CDevice final : public CTWAIN {
 public:
  explicit CDevice(bool& ok) { ok = true; }
  void GetImageSize(uint32_t& width, uint32_t& height) override { width = height = 0; }
  void DestroyUI(bool) override {}
  void CloseCamera() override {}
  bool GetImage(uint8_t*, size_t, uint32_t& width, uint32_t& height) override {
    width = height = 0;
    return false;
  }
  INT_PTR OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
  int LeaveFullScreen() override { return 0; }
};

}  // namespace bcam::twain
