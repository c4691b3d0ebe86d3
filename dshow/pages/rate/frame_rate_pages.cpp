#include "pages/rate/frame_rate_pages.h"

#include <commctrl.h>

#include "pages/page_table.h"
#include "pages/rate/rate_text.h"
#include "pages/track_bar.h"

namespace bcam::dshow {

namespace {

enum FrameRateControl : int {
  kBandwidthSlider = 1445,
  kBandwidthValue = 1450,
  kRateSlider = 1444,
  kRateValue = 1454,
  kRateRange = 1459,
  kSpeedSlider = 1445,
};

void ShowTenths(HWND dialog, int id, int value) { ::SetDlgItemTextW(dialog, id, RateText(value).c_str()); }

}  // namespace

CPrecisePropertyPage::CPrecisePropertyPage(IUnknown* outer)
    : CMuiPropertyPage(outer, PageRowOf(PageId::Precise).dialog, PageRowOf(PageId::Precise).title, true) {}

void CPrecisePropertyPage::InitPage() {
  if (!camera_) return;
  SetTrackRange(dialog_, kBandwidthSlider, 1, 100);
  Refresh();
}

void CPrecisePropertyPage::Refresh() {
  int bandwidth = 0;
  if (SUCCEEDED(camera_->get_Option(BRISOMATCAM_OPTION_BANDWIDTH, &bandwidth))) {
    ::SetDlgItemInt(dialog_, kBandwidthValue, UINT(bandwidth), FALSE);
    SetTrackPos(dialog_, kBandwidthSlider, bandwidth);
  }
  ShowFrameRate();
}

void CPrecisePropertyPage::ShowFrameRate() {
  int minimum = 1, maximum = 0, rate = 0;
  if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_PRECISE_FRAMERATE_MIN, &minimum))) minimum = 1;
  if (SUCCEEDED(camera_->get_Option(BRISOMATCAM_OPTION_PRECISE_FRAMERATE_MAX, &maximum))) {
    SetTrackRange(dialog_, kRateSlider, static_cast<int16_t>(minimum), static_cast<int16_t>(maximum));
    ::SetDlgItemTextW(dialog_, kRateRange, PreciseRangeText(minimum, maximum).c_str());
  }
  if (SUCCEEDED(camera_->get_Option(BRISOMATCAM_OPTION_PRECISE_FRAMERATE, &rate))) {
    ShowTenths(dialog_, kRateValue, rate);
    SetTrackPos(dialog_, kRateSlider, rate);
  }
}

void CPrecisePropertyPage::OnSlider(int id, int position) {
  if (id == kBandwidthSlider) {
    ::SetDlgItemInt(dialog_, kBandwidthValue, UINT(position), FALSE);
    camera_->put_Option(BRISOMATCAM_OPTION_BANDWIDTH, position);
    // The frame-rate limits follow the bandwidth.
    ShowFrameRate();
  } else if (id == kRateSlider) {
    camera_->put_Option(BRISOMATCAM_OPTION_PRECISE_FRAMERATE, position);
    ShowTenths(dialog_, kRateValue, position);
  }
}

INT_PTR CPrecisePropertyPage::OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kSettingsReloaded:
    case kFormatChanged:
    case kSamplingChanged:
    case kLowNoiseChanged:
      if (camera_ && dialog_) Refresh();
      break;
    default:
      break;
  }
  return SharedHandler(window, message, wParam, lParam);
}

CSpeedPropertyPage::CSpeedPropertyPage(IUnknown* outer)
    : CMuiPropertyPage(outer, PageRowOf(PageId::Speed).dialog, PageRowOf(PageId::Speed).title, true) {}

void CSpeedPropertyPage::InitPage() {
  if (!camera_) return;
  SetTrackRange(dialog_, kSpeedSlider, 0, int(camera_->get_MaxSpeed()));
  ShowSpeed();
}

void CSpeedPropertyPage::ShowSpeed() {
  unsigned short speed = 0;
  if (SUCCEEDED(camera_->get_Speed(&speed))) SetTrackPos(dialog_, kSpeedSlider, speed);
}

void CSpeedPropertyPage::OnSlider(int id, int position) {
  if (id == kSpeedSlider) camera_->put_Speed(static_cast<unsigned short>(position & 0xFF));
}

}  // namespace bcam::dshow
