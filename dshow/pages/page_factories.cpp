// The creation functions of the page classes, in the factory table's order.
#include <new>

#include "pages/camera/advanced_page.h"
#include "pages/colour/color_pages.h"
#include "pages/camera/cooling_page.h"
#include "pages/exposure/exposure_page.h"
#include "pages/rate/frame_rate_pages.h"
#include "pages/colour/global_page.h"
#include "pages/histogram/histogram_page.h"
#include "pages/misc/misc_page.h"
#include "pages/page_table.h"
#include "pages/preset/preset_page.h"
#include "pages/roi/roi_page.h"
#include "pages/size/size_pages.h"

namespace bcam::dshow {

namespace {

template <class Page>
CUnknown* MakePage(IUnknown* outer, HRESULT* result) {
  Page* page = new (std::nothrow) Page(outer);
  if (!page) *result = E_OUTOFMEMORY;
  return page;
}

template <PageId Id>
CUnknown* MakeMiscPage(IUnknown* outer, HRESULT* result) {
  auto* page = new (std::nothrow) CMiscPropertyPage(outer, Id);
  if (!page) *result = E_OUTOFMEMORY;
  return page;
}

template <int Previews, int Stills>
CUnknown* MakeSizePage(IUnknown* outer, HRESULT* result) {
  auto* page = new (std::nothrow) CSizePropertyPage(outer, SizeLayoutOf(Previews, Stills));
  if (!page) *result = E_OUTOFMEMORY;
  return page;
}

PageClass Row(PageId id, CUnknown* (*create)(IUnknown*, HRESULT*)) {
  return {PageRowOf(id).name, &PageRowOf(id).clsid, create};
}

std::span<const PageClass> Classes() {
  static const PageClass kPageClasses[] = {
      Row(PageId::Size10, &MakeSizePage<1, 0>),
      Row(PageId::Size20, &MakeSizePage<2, 0>),
      Row(PageId::Size30, &MakeSizePage<3, 0>),
      Row(PageId::Size40, &MakeSizePage<4, 0>),
      Row(PageId::Size50, &MakeSizePage<5, 0>),
      Row(PageId::Size60, &MakeSizePage<6, 0>),
      Row(PageId::Size70, &MakeSizePage<7, 0>),
      Row(PageId::Size22, &MakeSizePage<2, 2>),
      Row(PageId::Size33, &MakeSizePage<3, 3>),
      Row(PageId::Size88, &MakeSizePage<8, 8>),
      Row(PageId::Histogram, &MakePage<CHistogramPropertyPage>),
      Row(PageId::Exposure, &MakePage<CExposurePropertyPage>),
      Row(PageId::ColorTemptint, &MakePage<CColorTemptintPropertyPage>),
      Row(PageId::ColorRgb, &MakePage<CColorRgbPropertyPage>),
      Row(PageId::Global, &MakePage<CGlobalPropertyPage>),
      Row(PageId::Misc2, &MakeMiscPage<PageId::Misc2>),
      Row(PageId::Misc2BitDepth, &MakeMiscPage<PageId::Misc2BitDepth>),
      Row(PageId::Misc2Hdr, &MakeMiscPage<PageId::Misc2Hdr>),
      Row(PageId::Misc2Format, &MakeMiscPage<PageId::Misc2Format>),
      Row(PageId::Misc4, &MakeMiscPage<PageId::Misc4>),
      Row(PageId::Misc4BitDepth, &MakeMiscPage<PageId::Misc4BitDepth>),
      Row(PageId::Misc4Hdr, &MakeMiscPage<PageId::Misc4Hdr>),
      Row(PageId::Misc4Format, &MakeMiscPage<PageId::Misc4Format>),
      Row(PageId::Misc5, &MakeMiscPage<PageId::Misc5>),
      Row(PageId::Misc5BitDepth, &MakeMiscPage<PageId::Misc5BitDepth>),
      Row(PageId::Misc5Hdr, &MakeMiscPage<PageId::Misc5Hdr>),
      Row(PageId::Misc5Format, &MakeMiscPage<PageId::Misc5Format>),
      Row(PageId::Precise, &MakePage<CPrecisePropertyPage>),
      Row(PageId::Speed, &MakePage<CSpeedPropertyPage>),
      Row(PageId::ROI, &MakePage<CRoiPropertyPage>),
      Row(PageId::Cooling, &MakePage<CCoolingPropertyPage>),
      Row(PageId::Preset, &MakePage<CPresetPropertyPage>),
      Row(PageId::Advanced, &MakePage<CAdvancedPropertyPage>),
  };
  return kPageClasses;
}

}  // namespace

std::span<const PageClass> PageClasses() { return Classes(); }

}  // namespace bcam::dshow
