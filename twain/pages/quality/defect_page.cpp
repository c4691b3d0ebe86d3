#include "pages/quality/defect_page.h"

#include "pages/common_refresh.h"
#include "pages/quality/option_support.h"
#include "rules/packed_halves.h"

namespace bcam::twain {

namespace {

// Row 0 the dead-pixel threshold (the option's high half), row 1 the
// hot-pixel threshold (its low half), both in hundredths.
constexpr SliderRow kDefectRows[] = {{1445, 1453, 0, 100, 0, true}, {1444, 1454, 0, 100, 0, true}};

}  // namespace

const int CDynamicDefectPage::kControls[] = {1445, 1444, kDefectDisable, kDefectDefaults, 0};

CDynamicDefectPage::CDynamicDefectPage(CDevice* device)
    : CSliderPage(kDefectPageDialog, kControls, device, kDefectRows) {}

void CDynamicDefectPage::ShowBoth(uint32_t packed) {
  Show(0, static_cast<int>(winshared::HighHalf(packed)));
  Show(1, static_cast<int>(winshared::LowHalf(packed)));
}

void CDynamicDefectPage::Initialised() { ShowBoth(0); }

void CDynamicDefectPage::RefreshPage(WPARAM reason) {
  if (!CommonRefresh(hwnd_, controls_, camera(), reason)) return;
  ShowBoth(ReadCameraOption(camera(), BRISOMATCAM_OPTION_DYNAMIC_DEFECT));
}

void CDynamicDefectPage::Moved(size_t row, int pos) {
  const uint32_t now = ReadCameraOption(camera(), BRISOMATCAM_OPTION_DYNAMIC_DEFECT);
  const auto p = static_cast<unsigned>(pos);
  const uint32_t packed = row == 0 ? winshared::WithHighHalf(now, p) : winshared::WithLowHalf(now, p);
  Show(row, pos);
  Brisomatcam_put_Option(camera(), BRISOMATCAM_OPTION_DYNAMIC_DEFECT, static_cast<int>(packed));
}

bool CDynamicDefectPage::Command(int id) {
  if (id != kDefectDisable && id != kDefectDefaults) return false;
  const uint32_t packed = id == kDefectDefaults ? winshared::kDynamicDefectDefaults : 0;
  Brisomatcam_put_Option(camera(), BRISOMATCAM_OPTION_DYNAMIC_DEFECT, static_cast<int>(packed));
  ShowBoth(packed);
  return true;
}

}  // namespace bcam::twain
