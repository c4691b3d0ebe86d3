// The camera page: the camera list (kept current over device changes), the
// live and snap resolutions, the preview zoom and the "Snap" button that
// tells the host an image is ready. It opens the first camera shortly after
// the acquisition window starts.
#pragma once

#include <windows.h>

#include <span>

#include "brisomatcam.h"
#include "pages/base_page.h"

namespace bcam::twain {

// Page control ids.
enum CameraPageControl : int {
  kSnapButton = 1092,
  kLiveList = 1143,
  kCameraList = 1144,
  kSnapList = 1147,
  kZoomList = 1152,
};
constexpr int kCameraPageDialog = 145;

class CCameraPage : public CBasePage<CCameraPage> {
 public:
  static const int kControls[];
  explicit CCameraPage(CDevice* device) : CBasePage(kCameraPageDialog, kControls, device) {}
  void RefreshPage(WPARAM reason) override;
  static std::span<const winshared::MessageEntry<CCameraPage>> Messages();

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnTimer(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnDeviceChange(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnTypedZoom(UINT, WPARAM, LPARAM, bool&);
  static LRESULT CALLBACK ZoomEditProc(HWND, UINT, WPARAM, LPARAM);
  void RefreshCameraList();
  void OpenSelected();
  void FillResolutions();
  void ChooseZoom(int entry);
  void ShowZoom();
  void LockForStill(bool locked);
  bool HasStillResolutions() const;

  VaskcamDeviceV2 list_[128] = {};
  unsigned count_ = 0;
  VaskcamDeviceV2 current_ = {};
  HWND zoomEdit_ = nullptr;
  WNDPROC zoomEditPrevious_ = nullptr;
  HDEVNOTIFY notify_ = nullptr;
  bool timerPending_[4] = {};
};

}  // namespace bcam::twain
