#include "pages/camera/advanced_page.h"

#include <commctrl.h>

#include <cwchar>

#include "pages/misc/conversion_gain.h"
#include "pages/page_table.h"
#include "pages/track_bar.h"
#include "rules/packed_halves.h"

namespace bcam::dshow {

namespace {

enum AdvancedControl : int {
  kDebayerList = 1108,
  kSharpSlider = 1445,
  kSharpValue = 1352,
  kSharpMax = 1348,
  kDenoiseSlider = 1444,
  kDenoiseValue = 1353,
  kDenoiseMax = 1349,
  kDeadSlider = 1355,
  kDeadValue = 1450,
  kHotSlider = 1356,
  kHotValue = 1454,
  kDefectOff = 1001,
  kDefectDefaults = 1357,
};

constexpr uint64_t kMonoFlag = 1ull << 4;

// The debayer items in list order, their option values as item data.
constexpr struct {
  const wchar_t* name;
  int value;
} kDebayerItems[] = {
    {L"Bilinear", 0}, {L"Edge Aware", 4}, {L"Variable Number of Gradients", 1}, {L"Adaptive Homogeneity Directed", 3}};

void ShowHundredths(HWND dialog, int id, int value) {
  wchar_t text[32];
  swprintf(text, 32, L"%.2f", value * 0.01);
  ::SetDlgItemTextW(dialog, id, text);
}

}  // namespace

CAdvancedPropertyPage::CAdvancedPropertyPage(IUnknown* outer)
    : CMuiPropertyPage(outer, PageRowOf(PageId::Advanced).dialog, PageRowOf(PageId::Advanced).title, true) {}

void CAdvancedPropertyPage::InitPage() {
  if (!camera_) return;
  const VaskcamModelV2* model = camera_->query_Model();
  flags_ = model ? uint64_t(model->flag) : 0;
  ::SetDlgItemInt(dialog_, kSharpMax, 500, FALSE);
  ::SetDlgItemInt(dialog_, kDenoiseMax, 100, FALSE);
  SetTrackRange(dialog_, kSharpSlider, 0, 500);
  SetTrackRange(dialog_, kDenoiseSlider, 0, 100);
  SetTrackRange(dialog_, kDeadSlider, 0, 100);
  SetTrackRange(dialog_, kHotSlider, 0, 100);
  ShowHundredths(dialog_, kDeadValue, 0);
  ShowHundredths(dialog_, kHotValue, 0);
  const GainButtons& gains = GainButtonsFor(flags_);
  for (int i = 0; i < 3; ++i) {
    ::EnableWindow(::GetDlgItem(dialog_, winshared::kGainButtonIds[i]), gains.enabled[i]);
    ::SetDlgItemTextW(dialog_, winshared::kGainButtonIds[i], Tr(gains.label[i]));
  }
  HWND list = ::GetDlgItem(dialog_, kDebayerList);
  if (flags_ & kMonoFlag) {
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Tr(L"NA")));
    ::SendMessageW(list, CB_SETCURSEL, 0, 0);
    ::EnableWindow(list, FALSE);
  } else {
    for (const auto& item : kDebayerItems) {
      wchar_t text[160];
      if (item.value == 0)
        swprintf(text, 160, L"%ls (%ls)", Tr(item.name), Tr(L"Default"));
      else
        swprintf(text, 160, L"%ls", Tr(item.name));
      const auto at = ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      ::SendMessageW(list, CB_SETITEMDATA, WPARAM(at), item.value);
    }
  }
  Refresh();
}

void CAdvancedPropertyPage::ShowDefect(int dead, int hot) {
  SetTrackPos(dialog_, kDeadSlider, dead);
  SetTrackPos(dialog_, kHotSlider, hot);
  ShowHundredths(dialog_, kDeadValue, dead);
  ShowHundredths(dialog_, kHotValue, hot);
}

void CAdvancedPropertyPage::Refresh() {
  int value = 0;
  const GainButtons& gains = GainButtonsFor(flags_);
  if (gains.enabled[0]) {
    if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_CG, &value))) value = 0;
    for (int i = 0; i < 3; ++i)
      ::CheckDlgButton(dialog_, winshared::kGainButtonIds[i],
                       gains.enabled[i] && gains.value[i] == value ? BST_CHECKED : BST_UNCHECKED);
    FollowFormat();
  }
  if (!(flags_ & kMonoFlag)) {
    if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_DEMOSAIC, &value))) value = 0;
    HWND list = ::GetDlgItem(dialog_, kDebayerList);
    const auto count = ::SendMessageW(list, CB_GETCOUNT, 0, 0);
    LRESULT pick = 0;
    for (LRESULT i = 0; i < count; ++i) {
      if (::SendMessageW(list, CB_GETITEMDATA, WPARAM(i), 0) == value) pick = i;
    }
    ::SendMessageW(list, CB_SETCURSEL, WPARAM(pick), 0);
  }
  if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_SHARPENING, &value))) value = 0;
  ::SetDlgItemInt(dialog_, kSharpValue, unsigned(value) & 0xFFFF, FALSE);
  SetTrackPos(dialog_, kSharpSlider, value & 0xFFFF);
  if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_DENOISE, &value))) {
    ::EnableWindow(::GetDlgItem(dialog_, kDenoiseSlider), FALSE);
  } else {
    ::SetDlgItemInt(dialog_, kDenoiseValue, UINT(value), TRUE);
    SetTrackPos(dialog_, kDenoiseSlider, value);
  }
  if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_DYNAMIC_DEFECT, &value))) value = 0;
  ShowDefect(int(winshared::HighHalf(uint32_t(value))), int(winshared::LowHalf(uint32_t(value))));
}

// An HDR pixel format fixes the conversion gain.
void CAdvancedPropertyPage::FollowFormat() {
  if (!GainFollowsFormat(flags_)) return;
  int format = 0;
  if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_PIXEL_FORMAT, &format))) format = 0;
  const bool usable = !IsHdrPixelFormat(format);
  const GainButtons& gains = GainButtonsFor(flags_);
  for (int i = 0; i < 3; ++i) {
    if (gains.enabled[i]) ::EnableWindow(::GetDlgItem(dialog_, winshared::kGainButtonIds[i]), usable);
  }
}

void CAdvancedPropertyPage::Command(int id, int code) {
  if (id == kDebayerList) {
    if (code != CBN_SELCHANGE || (flags_ & kMonoFlag)) return;
    const auto at = ::SendDlgItemMessageW(dialog_, kDebayerList, CB_GETCURSEL, 0, 0);
    if (at < 0) return;
    camera_->put_Option(BRISOMATCAM_OPTION_DEMOSAIC,
                        int(::SendDlgItemMessageW(dialog_, kDebayerList, CB_GETITEMDATA, WPARAM(at), 0)));
    return;
  }
  if (code != BN_CLICKED) return;
  const GainButtons& gains = GainButtonsFor(flags_);
  for (int i = 0; i < 3; ++i) {
    if (id == winshared::kGainButtonIds[i] && gains.enabled[i])
      camera_->put_Option(BRISOMATCAM_OPTION_CG, gains.value[i]);
  }
  if (id == kDefectOff) {
    camera_->put_Option(BRISOMATCAM_OPTION_DYNAMIC_DEFECT, 0);
    ShowDefect(0, 0);
  } else if (id == kDefectDefaults) {
    camera_->put_Option(BRISOMATCAM_OPTION_DYNAMIC_DEFECT, int(winshared::kDynamicDefectDefaults));
    ShowDefect(winshared::kDefectThresholdDefault, winshared::kDefectThresholdDefault);
  }
}

void CAdvancedPropertyPage::OnSlider(int id, int position) {
  switch (id) {
    case kSharpSlider:
      ::SetDlgItemInt(dialog_, kSharpValue, UINT(position), TRUE);
      camera_->put_Option(BRISOMATCAM_OPTION_SHARPENING, position);
      break;
    case kDenoiseSlider:
      ::SetDlgItemInt(dialog_, kDenoiseValue, UINT(position), TRUE);
      camera_->put_Option(BRISOMATCAM_OPTION_DENOISE, position);
      break;
    case kDeadSlider:
    case kHotSlider: {
      int now = 0;
      if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_DYNAMIC_DEFECT, &now))) now = 0;
      const uint32_t v = uint32_t(now);
      const uint32_t packed = id == kDeadSlider ? winshared::WithHighHalf(v, unsigned(position))
                                                : winshared::WithLowHalf(v, unsigned(position));
      camera_->put_Option(BRISOMATCAM_OPTION_DYNAMIC_DEFECT, int(packed));
      ShowHundredths(dialog_, id == kDeadSlider ? kDeadValue : kHotValue, position);
      break;
    }
    default:
      break;
  }
}

INT_PTR CAdvancedPropertyPage::OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (active_ && camera_) Command(LOWORD(wParam), HIWORD(wParam));
      return SharedHandler(window, message, wParam, lParam), TRUE;
    case kFormatChanged:
      if (camera_ && dialog_) FollowFormat();
      break;
    default:
      break;
  }
  return SharedHandler(window, message, wParam, lParam);
}

}  // namespace bcam::dshow
