// The acquisition window: the page panel at the template's placeholder and
// the live preview to its right. It owns the camera from its opening to the
// dialog's end, runs the preview in pull mode with the camera's events
// posted to the dialog (WM_APP+100), holds at most one preview frame record
// for painting and for the transfers, and sends the pages their refresh
// reasons. Everything runs on the thread that pumps the dialog; the camera's
// callback thread and the network list's thread only post messages.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "brisomatcam.h"
#include "camera/buffers/back_buffers.h"
#include "pages/page_panel.h"
#include "window/twain_window.h"

namespace bcam::twain {

constexpr int kPanelPlaceholder = 1096;
constexpr int kPreviewControl = 1103;
constexpr UINT kNetworkListMessage = WM_APP + 5;
constexpr UINT kPreviewChanged = WM_APP + 104;

class CDevice final : public CTWAIN {
 public:
  explicit CDevice(bool& ok);
  ~CDevice() override;

  // CTWAIN
  void GetImageSize(uint32_t& width, uint32_t& height) override;
  void DestroyUI(bool closeCamera) override;
  void CloseCamera() override;
  bool GetImage(uint8_t* buffer, size_t capacity, uint32_t& width, uint32_t& height) override;
  INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
  int LeaveFullScreen() override { return 0; }
  void OpenWithoutUI() override;

  // For the pages.
  bool OpenCamera(const wchar_t* id);
  bool SetResolution(unsigned index, bool still);
  void SetZoom(int a, int b);
  void NotifyPages(WPARAM reason) { panel_.Broadcast(reason); }
  HVaskcam camera() const { return camera_; }
  HWND preview() const { return preview_; }
  HWND dialog() const { return dialog_; }
  int zoomNumerator() const { return zoomNum_; }
  int zoomDenominator() const { return zoomDen_; }
  int imageWidth() const { return imageW_; }
  int imageHeight() const { return imageH_; }
  // A still is awaited: the camera page locks its controls.
  bool awaitingStill() const { return awaitingStill_; }

 private:
  void OnInitDialog(HWND dialog);
  void OnSize();
  void OnCameraEvent(unsigned event);
  void OnPreviewStarted();
  bool StartPreview();
  void Paint(HDC dc);
  void UpdateScrollBars();
  void Scroll(int bar, int code, int delta, bool relative);
  void ReturnHeld();
  BackBuffers* Back() const;
  static LRESULT CALLBACK PreviewProc(HWND, UINT, WPARAM, LPARAM);
  static void BRISOMATCAM_CALL EventCallback(unsigned event, void* ctx);
  static void BRISOMATCAM_CALL NetworkListCallback();

  HWND dialog_ = nullptr;
  HWND preview_ = nullptr;
  WNDPROC previewPrevious_ = nullptr;
  HVaskcam camera_ = nullptr;
  BackBuffer held_ = {};
  bool restartPending_ = false;
  bool awaitingStill_ = false;
  bool rgbWhiteBalance_ = false;
  int gap_ = 0;
  int margin_ = 0;
  int zoomNum_ = 100, zoomDen_ = 100;
  int imageW_ = 0, imageH_ = 0;
  HFONT menuFont_ = nullptr;
  CTskctrl panel_;
  // The dialog the network list's callback posts to; cleared at WM_DESTROY.
  static std::atomic<HWND> listDialog_;
};

}  // namespace bcam::twain
