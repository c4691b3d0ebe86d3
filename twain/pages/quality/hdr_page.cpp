#include "pages/quality/hdr_page.h"

#include "pages/common_refresh.h"
#include "pages/quality/option_support.h"
#include "rules/packed_halves.h"

namespace bcam::twain {

namespace {

// Row 0 K (the K-and-B option's high half, in hundredths), row 1 B (its low
// half), row 2 the threshold.
constexpr SliderRow kHdrRows[] = {
    {1445, 1453, 1, 25500, 1, true}, {1444, 1454, 0, 65535, 0, false}, {1091, 1182, 0, 4094, 0, false}};

}  // namespace

const int CHdrPage::kControls[] = {1445, 1444, 1091, kHdrDefaults, 0};

CHdrPage::CHdrPage(CDevice* device) : CSliderPage(kHdrPageDialog, kControls, device, kHdrRows) {}

void CHdrPage::ShowCamera() {
  if (!HasCameraOption(camera(), BRISOMATCAM_OPTION_HDR_THRESHOLD)) return;
  const uint32_t kb = ReadCameraOption(camera(), BRISOMATCAM_OPTION_HDR_KB);
  Show(0, static_cast<int>(winshared::HighHalf(kb)));
  Show(1, static_cast<int>(winshared::LowHalf(kb)));
  Show(2, static_cast<int>(ReadCameraOption(camera(), BRISOMATCAM_OPTION_HDR_THRESHOLD)));
}

void CHdrPage::RefreshPage(WPARAM reason) {
  if (CommonRefresh(hwnd_, controls_, camera(), reason)) ShowCamera();
}

void CHdrPage::Moved(size_t row, int pos) {
  Show(row, pos);
  const auto p = static_cast<unsigned>(pos);
  if (row == 2) {
    Brisomatcam_put_Option(camera(), BRISOMATCAM_OPTION_HDR_THRESHOLD, pos);
    return;
  }
  const uint32_t now = ReadCameraOption(camera(), BRISOMATCAM_OPTION_HDR_KB);
  const uint32_t packed = row == 0 ? winshared::WithHighHalf(now, p) : winshared::WithLowHalf(now, p);
  Brisomatcam_put_Option(camera(), BRISOMATCAM_OPTION_HDR_KB, static_cast<int>(packed));
}

bool CHdrPage::Command(int id) {
  if (id != kHdrDefaults) return false;
  Brisomatcam_put_Option(camera(), BRISOMATCAM_OPTION_HDR_KB, static_cast<int>(kHdrCameraDefaults));
  Brisomatcam_put_Option(camera(), BRISOMATCAM_OPTION_HDR_THRESHOLD, static_cast<int>(kHdrCameraDefaults));
  ShowCamera();
  return true;
}

}  // namespace bcam::twain
