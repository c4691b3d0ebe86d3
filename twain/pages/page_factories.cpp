#include "pages/page_factories.h"

#include "pages/colour/black_balance_page.h"
#include "pages/camera_page.h"
#include "pages/colour/colour_pages.h"
#include "pages/exposure_page.h"
#include "pages/colour/histogram_page.h"
#include "pages/host/global_page.h"
#include "pages/preset/preset_page.h"
#include "pages/quality/sharpness_page.h"
#include "pages/rate/rate_pages.h"
#include "pages/section_names.h"

namespace bcam::twain {

namespace {

template <class Page>
std::unique_ptr<PageBase> Make(CDevice* device) {
  return std::make_unique<Page>(device);
}

}  // namespace

std::span<const PageFactory> PageFactories() {
  static const PageFactory kRows[] = {
      {L"Camera", kIddCamera, &Make<CCameraPage>, true},
      {L"Exposure", kIddExposure, &Make<CExposurePage>, false},
      {L"Exposure", kIddExposureGh, &Make<CExposureGHPage>, false},
      {L"White Balance", kIddTempTint, &Make<CTemptintPage>, false},
      {L"White Balance", kIddWbRgb, &Make<CWbRgbPage>, false},
      {L"Black Balance", kIddBbRgb, &Make<CBbRgbPage>, false},
      {L"Black Balance", kIddBbMono, &Make<CBbMonoPage>, false},
      {L"Color", kIddColor, &Make<CColorPage>, false},
      {L"Frame Rate", kIddSpeed, &Make<CSpeedPage>, false},
      {L"Anti-flicker (Power Frequency)", kIddHz, &Make<CHzPage>, false},
      {L"Histogram", kIddHistogram, &Make<CHistogramPage>, false},
      {L"Sharpness", kIddUsm, &Make<CUsmPage>, false},
      {L"Preset", kIddPreset, &Make<CPresetPage>, false},
      {L"Global", kIddGlobal, &Make<CGlobalPage>, false},
  };
  return kRows;
}

}  // namespace bcam::twain
