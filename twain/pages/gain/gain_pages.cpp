/*
 * Runs the three conversion-gain pages with one class, told apart by their GainKind. A refresh
 * reads the camera's gain and checks the matching button; a click writes the value that the shared
 * button table holds for that button. ActingCamera gates both, so a page of the wrong kind neither
 * reads nor writes the gain. The buttons can also be disabled by the pixel format.
 */
#include "pages/gain/gain_pages.h"

#include "pages/common_refresh.h"
#include "pages/gain/gain_rules.h"
#include "pages/quality/option_support.h"
#include "window/device.h"

namespace bcam::twain {

using winshared::GainKind;

// The ids end with 0, as the list is passed on without a length.
const int CCgPage::kControls[] = {1034, 1035, 0};
const int CCghdrPage::kControls[] = {1034, 1035, 1036, 0};
const int CCghmlPage::kControls[] = {1034, 1035, 1036, 0};

CCgPage::CCgPage(CDevice* device) : CGainPage(kGainPageDialog, kControls, device, GainKind::TwoWay) {}
CCghdrPage::CCghdrPage(CDevice* device) : CGainPage(kGainHdrPageDialog, kControls, device, GainKind::WithHdr) {}
CCghmlPage::CCghmlPage(CDevice* device) : CGainPage(kGainHmlPageDialog, kControls, device, GainKind::ThreeLevel) {}

// The derived pages add no messages of their own. Both refresh messages share one handler.
std::span<const winshared::MessageEntry<CGainPage>> CGainPage::Messages() {
  static const winshared::MessageEntry<CGainPage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CGainPage::OnInitBase},
      {WM_COMMAND, WM_COMMAND, &CGainPage::OnCommand},
      {kPageMessage, kPageMessage, &CGainPage::OnRefresh},
      {kToggleMessage, kToggleMessage, &CGainPage::OnRefresh},
  };
  return kMap;
}

// The open camera when the page acts for it, else null.
HVaskcam CGainPage::ActingCamera() const {
  HVaskcam camera = device_ ? device_->camera() : nullptr;
  if (!camera) return nullptr;
  const VaskcamModelV2* model = Brisomatcam_query_Model(camera);
  return model && GainPageActs(kind_, model->flag) ? camera : nullptr;
}

void CGainPage::ShowGain(HVaskcam camera) {
  // The camera's value is turned into a button index first, because values and positions are
  // separate columns of the table.
  const int on = winshared::GainButtonOfValue(kind_, static_cast<int>(ReadCameraOption(camera, BRISOMATCAM_OPTION_CG)));
  for (int i = 0; i < 3; ++i) {
    // Buttons outside the kind are skipped, as the two-way dialog lacks the third one.
    if (winshared::GainButtonsOf(kind_).enabled[i])
      ::CheckDlgButton(hwnd_, winshared::kGainButtonIds[i], i == on ? BST_CHECKED : BST_UNCHECKED);
  }
}

void CGainPage::FollowFormat(HVaskcam camera) {
  const bool usable = !winshared::IsHdrPixelFormat(ReadCameraOption(camera, BRISOMATCAM_OPTION_PIXEL_FORMAT));
  for (int i = 0; i < 3; ++i) {
    if (winshared::GainButtonsOf(kind_).enabled[i])
      ::EnableWindow(::GetDlgItem(hwnd_, winshared::kGainButtonIds[i]), usable);
  }
}

void CGainPage::RefreshPage(WPARAM reason) {
  // A format change only enables or disables buttons. The gain itself is not read again, so this
  // case leaves before the common refresh.
  if (reason == kFormatChanged) {
    if (!GainPageFollowsFormat(kind_)) return;
    if (HVaskcam camera = ActingCamera()) FollowFormat(camera);
    return;
  }
  // Takes the open camera even if the page does not act for it; the kind is tested only
  // afterwards.
  if (!CommonRefresh(hwnd_, controls_, device_ ? device_->camera() : nullptr, reason)) return;
  HVaskcam camera = ActingCamera();
  if (!camera) return;
  ShowGain(camera);
  if (kind_ == GainKind::TwoWay) FollowFormat(camera);
}

LRESULT CGainPage::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  const winshared::GainButtons& buttons = winshared::GainButtonsOf(kind_);
  for (int i = 0; i < 3; ++i) {
    if (!buttons.enabled[i] || winshared::kGainButtonIds[i] != LOWORD(wParam)) continue;
    // Other notifications of an own button are swallowed here; a foreign id falls through to
    // handled = false.
    if (HIWORD(wParam) != BN_CLICKED) return 0;
    if (HVaskcam camera = ActingCamera()) Brisomatcam_put_Option(camera, BRISOMATCAM_OPTION_CG, buttons.value[i]);
    return 0;
  }
  handled = false;
  return 0;
}

}  // namespace bcam::twain
