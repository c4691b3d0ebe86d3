#include "pages/page_factories.h"

#include "pages/camera_page.h"
#include "pages/exposure_page.h"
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
  };
  return kRows;
}

}  // namespace bcam::twain
