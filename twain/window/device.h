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
#include <vector>

#include "brisomatcam.h"
#include "camera/buffers/back_buffers.h"
#include "pages/page_choice.h"
#include "pages/page_panel.h"
#include "window/aux_rects.h"
#include "window/twain_window.h"

namespace bcam::twain {

constexpr int kPanelPlaceholder = 1096;
constexpr int kPreviewControl = 1103;
constexpr UINT kNetworkListMessage = WM_APP + 5;
constexpr UINT kPreviewChanged = WM_APP + 104;
// The preview's window property that holds its CDevice.
constexpr wchar_t kPreviewProperty[] = L"{5554140C-FFA2-4E7C-90FE-D8C2DE197C63}";

// The client size of `window` with the scroll bars it shows added back.
SIZE ClientWithoutBars(HWND window);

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
  int LeaveFullScreen() override;
  void OpenWithoutUI() override;

  // For the pages.
  bool OpenCamera(const wchar_t* id);
  bool SetResolution(unsigned index, bool still);
  void SetZoom(int a, int b);
  void ToggleFullScreen();
  // Reads the three rectangles from the camera into display coordinates.
  void UpdateAuxRects();
  void UpdateAeRectShown();
  void NotifyPages(WPARAM reason) { panel_.Broadcast(reason); }
  HVaskcam camera() const { return camera_; }
  HWND preview() const { return preview_; }
  HWND dialog() const { return dialog_; }
  int zoomNumerator() const { return zoomNum_; }
  int zoomDenominator() const { return zoomDen_; }
  int fullScreenNumerator() const { return fullNum_; }
  int fullScreenDenominator() const { return fullDen_; }
  bool fullScreen() const { return fullScreen_; }
  bool rgbWhiteBalance() const { return rgbWhiteBalance_; }
  // Which format page acts (0 none, 1 bit depth, 2 three-way, 3 list):
  // chosen at the camera's opening from its model and answers.
  int formatPageKind() const { return formatPageKind_; }
  void setFormatPageKind(int kind) { formatPageKind_ = kind; }
  CTskctrl& panel() { return panel_; }
  // The rectangles in the order they are hit-tested: exposure, white
  // balance, black balance.
  enum AuxKind { kAeRect = 0, kWbRect = 1, kBbRect = 2 };
  const AuxRect& auxRect(int kind) const { return rects_[kind]; }
  bool auxShown(int kind) const { return shown_[kind]; }
  int imageWidth() const { return imageW_; }
  int imageHeight() const { return imageH_; }
  // A still is awaited: the camera page locks its controls.
  bool awaitingStill() const { return awaitingStill_; }

 private:
  void OnInitDialog(HWND dialog);
  void OnSize();
  void OnCameraEvent(unsigned event);
  void OnPreviewStarted();
  void StartView(int width, int height);
  bool StartPreview();
  void Paint(HDC dc);
  void DrawAuxRect(HDC dc, int kind, const PreviewMapping& m);
  PreviewMapping Mapping() const;
  void UpdateScrollBars();
  void Scroll(int bar, int code, int delta, bool relative);
  bool CanPan() const;
  int HitTest(POINT p, int& kind) const;
  void DragTo(POINT p);
  void OnButtonDown(POINT p);
  void OnMouseMove(POINT p);
  void OnButtonUp(POINT p);
  void OnWheel(int delta);
  void OnKey(WPARAM key);
  void OnSectionToggled(const wchar_t* idd);
  void ApplySections(const std::vector<SectionChoice>& rows);
  void ChooseCameraPages();
  void RestoreStoredPages();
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
  int formatPageKind_ = 0;
  int gap_ = 0;
  int margin_ = 0;
  int zoomNum_ = 100, zoomDen_ = 100;
  int imageW_ = 0, imageH_ = 0;
  int fullNum_ = 100, fullDen_ = 100;
  bool fullScreen_ = false;
  bool panning_ = false;
  bool shown_[3] = {};
  AuxRect rects_[3] = {};
  int handles_[3] = {kNoHandle, kNoHandle, kNoHandle};
  RECT savedPreview_ = {};
  POINT last_ = {};
  HFONT menuFont_ = nullptr;
  HPEN redPen_ = nullptr;
  HPEN greenPen_ = nullptr;
  // arrow, dragging, pan-ready
  HCURSOR arrow_ = nullptr, dragging_ = nullptr, panReady_ = nullptr;
  CTskctrl panel_;
  // The dialog the network list's callback posts to; cleared at WM_DESTROY.
  static std::atomic<HWND> listDialog_;
};

}  // namespace bcam::twain
