#include "pages/quality/sharpness_page.h"

#include "pages/common_refresh.h"

namespace bcam::twain {

namespace {

constexpr SliderRow kSharpnessRows[] = {
    {1445, 1453, 0, 500, 0, false}, {1444, 1454, 1, 10, 2, false}, {1091, 1182, 0, 255, 0, false}};

}  // namespace

const int CUsmPage::kControls[] = {1445, 1444, 1091, kSharpnessDefaults, 0};

CUsmPage::CUsmPage(CDevice* device) : CSliderPage(kSharpnessPageDialog, kControls, device, kSharpnessRows) {}

void CUsmPage::RefreshPage(WPARAM reason) {
  if (!CommonRefresh(hwnd_, controls_, camera(), reason)) return;
  int v = 0;
  if (Brisomatcam_get_Option(camera(), kOptionSharpening, &v) < 0) v = 0;
  const auto u = static_cast<unsigned>(v);
  Show(0, static_cast<int>(u & 0xffff));
  Show(1, static_cast<int>(u >> 16 & 0xff));
  Show(2, static_cast<int>(u >> 24));
}

void CUsmPage::Write() {
  const unsigned packed =
      PackSharpening(static_cast<unsigned>(Pos(0)), static_cast<unsigned>(Pos(1)), static_cast<unsigned>(Pos(2)));
  Brisomatcam_put_Option(camera(), kOptionSharpening, static_cast<int>(packed));
}

void CUsmPage::Moved(size_t, int) {
  for (size_t i = 0; i < rows_.size(); ++i) Show(i, Pos(i));
  Write();
}

bool CUsmPage::Command(int id) {
  if (id != kSharpnessDefaults) return false;
  for (size_t i = 0; i < rows_.size(); ++i) Show(i, rows_[i].def);
  Brisomatcam_put_Option(camera(), kOptionSharpening, static_cast<int>(PackSharpening(0, 2, 0)));
  return true;
}

}  // namespace bcam::twain
