#include "pages/page_factories.h"

#include "pages/camera_page.h"

namespace bcam::twain {

namespace {

template <class Page>
std::unique_ptr<PageBase> Make(CDevice* device) {
  return std::make_unique<Page>(device);
}

}  // namespace

std::span<const PageFactory> PageFactories() {
  static const PageFactory kRows[] = {
      {L"Camera", L"IDD_CAMERA", &Make<CCameraPage>, true},
  };
  return kRows;
}

}  // namespace bcam::twain
