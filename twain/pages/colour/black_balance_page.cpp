#include "pages/colour/black_balance_page.h"

#include "capi/open/export_frame.h"
#include "settings/control_helpers.h"
#include "window/device.h"

namespace bcam::twain {

namespace {

// Red, green, blue; the monochrome page has the green row alone.
constexpr SliderRow kRgbRows[] = {
    {1079, 1080, 0, 255, 0, false}, {1077, 1078, 0, 255, 0, false}, {1081, 1082, 0, 255, 0, false}};
constexpr SliderRow kMonoRows[] = {{1077, 1078, 0, 255, 0, false}};

}  // namespace

const int CBbRgbPage::kControls[] = {1567, 1099, 1079, 1077, 1081, 0};
const int CBbMonoPage::kControls[] = {1567, 1099, 1077, 0};

CBlackBalancePage::CBlackBalancePage(int dialogId, const int* controls, CDevice* device, bool rgb)
    : CSliderPage(dialogId, controls, device, rgb ? std::span<const SliderRow>(kRgbRows) : kMonoRows), rgb_(rgb) {}

void CBlackBalancePage::ReadValues() {
  unsigned short level[3] = {};
  if (Brisomatcam_get_BlackBalance(camera(), level) < 0) level[0] = level[1] = level[2] = 0;
  if (rgb_) {
    for (size_t i = 0; i < 3; ++i) Show(i, level[i]);
  } else {
    Show(0, level[1]);
  }
}

void CBlackBalancePage::RangeAndRead() {
  if (!Matching()) return;
  int deep = 0;
  if (CamOf(camera())->get_BitDepth(&deep) < 0) deep = 0;
  const int maximum = BlackBalanceMaximum(deep != 0, static_cast<int>(Brisomatcam_get_MaxBitDepth(camera())));
  for (int id : {kBbOnce, kBbDefaults}) ::EnableWindow(::GetDlgItem(hwnd_, id), TRUE);
  for (size_t i = 0; i < rows_.size(); ++i) {
    EnableRow(i, true);
    SetMaximum(i, maximum);
  }
  ReadValues();
}

void CBlackBalancePage::RefreshPage(WPARAM reason) {
  if (reason == kPageReset) return winshared::EnablePageControls(hwnd_, controls_, false);
  if (!camera()) return;
  switch (reason) {
    case kFormatChanged:
      RangeAndRead();
      break;
    case kCameraOpened:
      RangeAndRead();
      winshared::EnablePageControls(hwnd_, controls_, true);
      if (Matching()) ReadValues();
      break;
    case kReadAll:
    case kBlackBalanceChanged:
      if (Matching()) ReadValues();
      break;
    default:
      break;
  }
}

void CBlackBalancePage::Moved(size_t row, int pos) {
  if (!Matching()) return;
  Show(row, pos);
  const auto v = static_cast<unsigned short>(pos);
  unsigned short level[3] = {v, v, v};
  if (rgb_) {
    for (size_t i = 0; i < 3; ++i) level[i] = static_cast<unsigned short>(Pos(i));
  }
  Brisomatcam_put_BlackBalance(camera(), level);
}

bool CBlackBalancePage::Command(int id) {
  if (id == kBbOnce) {
    Brisomatcam_AbbOnce(camera(), nullptr, nullptr);
  } else if (id == kBbDefaults) {
    const bool all = rgb_ && colour();
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (all || rows_[i].slider == 1077) Show(i, 0);
    }
    const unsigned short zero[3] = {};
    Brisomatcam_put_BlackBalance(camera(), zero);
  } else {
    return false;
  }
  return true;
}

}  // namespace bcam::twain
