/*
 * Holds the fixed table from which the panel's pages are made. Each row ties a title and a section
 * name to an instance of Make, which builds the page for the device it is given. Reading the table
 * creates no page; that happens when a caller runs a row's function.
 */
#include "pages/page_factories.h"

#include "pages/colour/black_balance_page.h"
#include "pages/camera_page.h"
#include "pages/colour/colour_pages.h"
#include "pages/exposure_page.h"
#include "pages/format/format_pages.h"
#include "pages/format/mode_pages.h"
#include "pages/colour/histogram_page.h"
#include "pages/correction/correction_page.h"
#include "pages/host/global_page.h"
#include "pages/gain/gain_pages.h"
#include "pages/quality/defect_page.h"
#include "pages/quality/hdr_page.h"
#include "pages/quality/noise_pages.h"
#include "pages/misc/misc_page.h"
#include "pages/preset/preset_page.h"
#include "pages/quality/sharpness_page.h"
#include "pages/rate/precise_page.h"
#include "pages/rate/rate_pages.h"
#include "pages/section_names.h"
#include "pages/status/cool_page.h"
#include "pages/status/heat_page.h"
#include "pages/status/status_page.h"

namespace bcam::twain {

namespace {

// Gives every page class the same function signature, so that its address fits the make field. A
// Page needs a constructor that takes a CDevice pointer.
template <class Page>
std::unique_ptr<PageBase> Make(CDevice* device) {
  // The pointer converts to one of PageBase on return, and the caller owns the page.
  return std::make_unique<Page>(device);
}

}  // namespace

std::span<const PageFactory> PageFactories() {
  // Rows may share a title, as the two exposure pages do, but each idd must stay unique: CTskctrl
  // finds sections by it and names the stored expanded state after it. The camera row must stay on
  // top, because the panel neither reads nor writes the expanded state of its first section.
  static const PageFactory kRows[] = {
      {L"Camera", kIddCamera, &Make<CCameraPage>, true},
      {L"Exposure", kIddExposure, &Make<CExposurePage>, false},
      {L"Exposure", kIddExposureGh, &Make<CExposureGHPage>, false},
      {L"White Balance", kIddTempTint, &Make<CTemptintPage>, false},
      {L"White Balance", kIddWbRgb, &Make<CWbRgbPage>, false},
      {L"Black Balance", kIddBbRgb, &Make<CBbRgbPage>, false},
      {L"Black Balance", kIddBbMono, &Make<CBbMonoPage>, false},
      {L"Bit Depth", kIddBitDepth, &Make<CBitdepthPage>, false},
      {L"Pixel Format", kIddFormat, &Make<CFormatPage>, false},
      {L"Pixel Format", kIddFormat3, &Make<CFormat3Page>, false},
      {L"Color", kIddColor, &Make<CColorPage>, false},
      {L"Frame Rate", kIddSpeed, &Make<CSpeedPage>, false},
      {L"Frame Rate", kIddPrecise, &Make<CPrecisePage>, false},
      {L"Mode", kIddMode, &Make<CModePage>, false},
      {L"Flip", kIddFlip, &Make<CFlipPage>, false},
      {L"Sampling", kIddSample, &Make<CSamplePage>, false},
      {L"Anti-flicker (Power Frequency)", kIddHz, &Make<CHzPage>, false},
      {L"Cooling", kIddCool, &Make<CCoolPage>, false},
      {L"Heating", kIddHeat, &Make<CHeatPage>, false},
      {L"Conversion Gain", kIddCg, &Make<CCgPage>, false},
      {L"Conversion Gain", kIddCgHdr, &Make<CCghdrPage>, false},
      {L"Conversion Gain", kIddCgHml, &Make<CCghmlPage>, false},
      {L"Histogram", kIddHistogram, &Make<CHistogramPage>, false},
      {L"Denoise", kIddNr, &Make<CNrPage>, false},
      {L"Correlated double sampling", kIddCds, &Make<CCdsPage>, false},
      {L"High Dynamic Range (HDR)", kIddHdr, &Make<CHdrPage>, false},
      {L"Sharpness", kIddUsm, &Make<CUsmPage>, false},
      {L"Flat Field Correction", kIddFfc, &Make<CFfcPage>, false},
      {L"Dark Field Correction", kIddDfc, &Make<CDfcPage>, false},
      {L"Fixed Pattern Noise Correction", kIddFpnc, &Make<CFpncPage>, false},
      {L"Dynamic Defect Pixel Correction", kIddDynamicDefect, &Make<CDynamicDefectPage>, false},
      {L"Misc", kIddMisc, &Make<CMiscPage>, false},
      {L"Preset", kIddPreset, &Make<CPresetPage>, false},
      {L"Status", kIddStatus, &Make<CStatusPage>, false},
      {L"Global", kIddGlobal, &Make<CGlobalPage>, false},
  };
  // The array is static, so the span stays valid after the return.
  return kRows;
}

}  // namespace bcam::twain
