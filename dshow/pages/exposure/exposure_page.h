// The "Exposure" page: auto exposure and its brightness target, the exposure
// time on a cube-root slider (and typed exactly in "Exposure Time"), the
// analog gain, and the auto-exposure options ("Auto Exposure"). Every control
// writes to the camera at once.
#pragma once

#include <cstdint>

#include "pages/mui_page.h"

namespace bcam::dshow {

// Posted by the camera's exposure callback to the page dialog.
inline constexpr UINT kExposureChanged = 2026;

class CExposurePropertyPage : public CMuiPropertyPage {
 public:
  explicit CExposurePropertyPage(IUnknown* outer);

  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDeactivate() override;
  INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // What the dialogs read and set.
  uint32_t minTime() const { return tmin_; }
  uint32_t maxTime() const { return tmax_; }
  uint32_t storedTime() const { return time_; }
  bool hasGain() const { return hasGain_; }
  ICam* camera() const { return camera_; }
  // A time the user chose: stored, sent, shown.
  void SetTime(uint32_t us);

 protected:
  void InitPage() override;

 private:
  static void BRISOMATCAM_CALL OnExposure(void* ctx);
  static LRESULT CALLBACK TimeButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
  void Refresh();
  void Reload() override { Refresh(); }
  void ApplyEnabling();
  void RefreshTimeButton();
  void ShowGain(unsigned gain);
  void ShowTarget(unsigned target);
  void Command(int id);
  void OnSlider(int id, int position) override;
  void FollowCamera();
  void Defaults();
  void AutoExposureOptions();
  void DrawTimeButton(const DRAWITEMSTRUCT& item) const;
  void SetHover(bool hover);

  bool hasGain_ = true;
  uint32_t time_ = 0;
  uint32_t shownReal_ = 0;
  uint32_t tmin_ = 0, tmax_ = 0, tdef_ = 0;
  unsigned short gmin_ = 0, gmax_ = 0, gdef_ = 0;
  WNDPROC buttonProc_ = nullptr;
  bool hover_ = false;
};

}  // namespace bcam::dshow
