#include "pages/quality/noise_pages.h"

#include "camera/object/base_impl.h"
#include "capi/open/export_frame.h"
#include "pages/common_refresh.h"
#include "pages/quality/option_support.h"

namespace bcam::twain {

namespace {

constexpr SliderRow kDenoiseRows[] = {{1445, 1552, 0, kDenoiseTop, 0, false}};
constexpr SliderRow kCdsRows[] = {{1445, 1552, 0, 0, 0, false}};

// A named model value of the camera; 0 when it has none.
int CdsModelValue(HVaskcam camera, const char* name) {
  if (!camera) return 0;
  const HRESULT v = static_cast<BaseImpl*>(CamOf(camera))->get_ModelValue(name);
  return v < 0 ? 0 : static_cast<int>(v);
}

}  // namespace

const int CNrPage::kControls[] = {1445, 0};

CNrPage::CNrPage(CDevice* device) : CSliderPage(kDenoisePageDialog, kControls, device, kDenoiseRows) {}

void CNrPage::Initialised() { ::SetDlgItemInt(hwnd_, kLevelRightEnd, kDenoiseTop, TRUE); }

void CNrPage::RefreshPage(WPARAM reason) {
  if (!CommonRefresh(hwnd_, controls_, camera(), reason)) return;
  if (!HasCameraOption(camera(), BRISOMATCAM_OPTION_DENOISE)) return;
  Show(0, static_cast<int>(ReadCameraOption(camera(), BRISOMATCAM_OPTION_DENOISE)));
}

void CNrPage::Moved(size_t, int pos) {
  Show(0, pos);
  Brisomatcam_put_Option(camera(), BRISOMATCAM_OPTION_DENOISE, pos);
}

const int CCdsPage::kControls[] = {1445, kLevelDisable, kLevelDefaults, 0};

CCdsPage::CCdsPage(CDevice* device) : CSliderPage(kCdsPageDialog, kControls, device, kCdsRows) {}

void CCdsPage::ShowMaximum() {
  const int top = CdsModelValue(camera(), "maxCDS");
  ::SetDlgItemInt(hwnd_, kLevelRightEnd, static_cast<UINT>(top), TRUE);
  SetMaximum(0, top);
}

void CCdsPage::Initialised() { ShowMaximum(); }

void CCdsPage::RefreshPage(WPARAM reason) {
  if (!CommonRefresh(hwnd_, controls_, camera(), reason)) return;
  // The page is made before any camera is open: the range is the camera's
  // once one is.
  if (reason == kCameraOpened) ShowMaximum();
  if (!HasCameraOption(camera(), BRISOMATCAM_OPTION_CDS)) return;
  Show(0, static_cast<int>(ReadCameraOption(camera(), BRISOMATCAM_OPTION_CDS)));
}

void CCdsPage::Write(int level) {
  Brisomatcam_put_Option(camera(), BRISOMATCAM_OPTION_CDS, level);
  Show(0, level);
}

void CCdsPage::Moved(size_t, int pos) {
  Show(0, pos);
  Brisomatcam_put_Option(camera(), BRISOMATCAM_OPTION_CDS, pos);
}

bool CCdsPage::Command(int id) {
  if (id == kLevelDisable) {
    Write(0);
  } else if (id == kLevelDefaults) {
    Write(CdsModelValue(camera(), "defCDS"));
  } else {
    return false;
  }
  return true;
}

}  // namespace bcam::twain
