#include "pages/format/mode_pages.h"

#include "pages/common_refresh.h"
#include "window/device.h"

namespace bcam::twain {

const int CModePage::kControls[] = {kModeGrey, kModeColour, 0};
const int CSamplePage::kControls[] = {kSampleBin, kSampleSkip, 0};
const int CFlipPage::kControls[] = {kFlipVertical, kFlipHorizontal, 0};

void CModePage::RefreshPage(WPARAM reason) {
  if (!CommonRefresh(hwnd_, controls_, camera(), reason)) return;
  // A monochrome camera leaves both buttons as they are.
  if (Brisomatcam_get_MonoMode(camera()) == 0) return;
  int grey = 0;
  if (Brisomatcam_get_Chrome(camera(), &grey) < 0) grey = 0;
  CheckOnly(grey != 0 ? kModeGrey : kModeColour);
}

bool CModePage::Command(int id, int code) {
  if (code != BN_CLICKED || (id != kModeGrey && id != kModeColour)) return false;
  Brisomatcam_put_Chrome(camera(), id == kModeGrey ? 1 : 0);
  Broadcast(kColourModeChanged);
  return true;
}

void CSamplePage::RefreshPage(WPARAM reason) {
  if (!CommonRefresh(hwnd_, controls_, camera(), reason)) return;
  int skip = 0;
  if (Brisomatcam_get_Mode(camera(), &skip) < 0) return;
  CheckOnly(skip == 0 ? kSampleBin : kSampleSkip);
}

bool CSamplePage::Command(int id, int code) {
  if (code != BN_CLICKED || (id != kSampleBin && id != kSampleSkip)) return false;
  Brisomatcam_put_Mode(camera(), id == kSampleSkip ? 1 : 0);
  Broadcast(kSamplingChanged);
  return true;
}

void CFlipPage::RefreshPage(WPARAM reason) {
  if (!CommonRefresh(hwnd_, controls_, camera(), reason)) return;
  int v = 0, h = 0;
  if (Brisomatcam_get_VFlip(camera(), &v) < 0) v = 0;
  if (Brisomatcam_get_HFlip(camera(), &h) < 0) h = 0;
  ::CheckDlgButton(hwnd_, kFlipVertical, v ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(hwnd_, kFlipHorizontal, h ? BST_CHECKED : BST_UNCHECKED);
}

bool CFlipPage::Command(int id, int code) {
  if (code != BN_CLICKED || (id != kFlipVertical && id != kFlipHorizontal)) return false;
  const int on = Checked(id) ? 1 : 0;
  if (id == kFlipVertical)
    Brisomatcam_put_VFlip(camera(), on);
  else
    Brisomatcam_put_HFlip(camera(), on);
  device_->UpdateAuxRects();
  return true;
}

}  // namespace bcam::twain
