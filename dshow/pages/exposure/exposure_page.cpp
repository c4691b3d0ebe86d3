/*
 * Keeps the exposure controls and the camera in step in both directions. OnConnect reads the
 * ranges that the rest relies on, InitPage sets up the sliders and the camera's callback, and
 * Refresh fills in the values. User input is written at once, while changes made by the camera
 * arrive as a posted message and end in FollowCamera. The time button looks like a plain label
 * until the mouse is over it, which is done by subclassing it and switching its style.
 */
#include "pages/exposure/exposure_page.h"

#include <commctrl.h>

#include <cwchar>

#include "camera/object/base_impl.h"
#include "capi/open/export_frame.h"
#include "foundation/log/log.h"
#include "pages/exposure/exposure_dialogs.h"
#include "pages/page_table.h"
#include "pages/track_bar.h"
#include "settings/control_helpers.h"
#include "settings/exposure_scale.h"

namespace bcam::dshow {

namespace {

enum ExposureControl : int {
  kAutoBox = 1048,
  kTargetSlider = 1049,
  kTargetText = 1052,
  kTimeSlider = 1051,
  kTimeButton = 1054,
  kGainSlider = 1053,
  kGainText = 1057,
  kGainLabel = 1450,
  kAeOptionsButton = 1001,
  kExpoDefaultsButton = 1006,
};

constexpr unsigned short kDefaultTarget = 120;
constexpr int kDefaultPolicy = 1;
// Name of the window property through which the button's window procedure finds its page.
constexpr wchar_t kTimeButtonProperty[] = L"{02B45186-1647-4e16-8E77-A9BA99703F1D}";

int SliderLow(HWND dialog, int id) { return int(::SendDlgItemMessageW(dialog, id, TBM_GETRANGEMIN, 0, 0)); }
int SliderHigh(HWND dialog, int id) { return int(::SendDlgItemMessageW(dialog, id, TBM_GETRANGEMAX, 0, 0)); }

void SetOwnerDraw(HWND button, bool ownerDraw) {
  // The button types are values of one field, not separate flags, so the old type is cleared
  // before the new one is put in.
  LONG_PTR style = ::GetWindowLongPtrW(button, GWL_STYLE) & ~LONG_PTR(BS_TYPEMASK);
  style |= ownerDraw ? BS_OWNERDRAW : BS_PUSHBUTTON;
  ::SetWindowLongPtrW(button, GWL_STYLE, style);
  ::InvalidateRect(button, nullptr, TRUE);
}

}  // namespace

CExposurePropertyPage::CExposurePropertyPage(IUnknown* outer)
    : CMuiPropertyPage(outer, PageRowOf(PageId::Exposure).dialog, PageRowOf(PageId::Exposure).title, true) {}

HRESULT CExposurePropertyPage::OnConnect(IUnknown* object) {
  // The base must connect first, since camera_ is used right after it.
  HRESULT hr = CMuiPropertyPage::OnConnect(object);
  if (FAILED(hr)) return hr;
  unsigned tmin = 0, tmax = 0, tdef = 0;
  if (FAILED(hr = camera_->get_ExpTimeRange(&tmin, &tmax, &tdef))) {
    BCAM_LOG_ERROR("OnConnect", "exposure-time range: 0x%08lx", static_cast<unsigned long>(hr));
    return hr;
  }
  unsigned short gmin = 0, gmax = 0, gdef = 0;
  if (FAILED(hr = camera_->get_ExpoAGainRange(&gmin, &gmax, &gdef))) {
    BCAM_LOG_ERROR("OnConnect", "gain range: 0x%08lx", static_cast<unsigned long>(hr));
    return hr;
  }
  // Stored only after both reads succeeded, so a failed connect leaves the earlier ranges in
  // place.
  tmin_ = tmin;
  tmax_ = tmax;
  tdef_ = tdef;
  time_ = tdef;
  gmin_ = gmin;
  gmax_ = gmax;
  gdef_ = gdef;
  // Gain is assumed present unless the model behind the handle says otherwise; without a handle
  // the assumption stands.
  hasGain_ = true;
  if (HVaskcam handle = CameraHandle())
    hasGain_ = static_cast<BaseImpl*>(CamOf(handle))->get_ModelValue("issupportgain") != 0;
  return S_OK;
}

// Touches no control and does not use the page: it only posts a message, so the work is done on
// the dialog's own thread whichever thread the camera calls from.
void BRISOMATCAM_CALL CExposurePropertyPage::OnExposure(void* ctx) {
  HWND dialog = static_cast<HWND>(ctx);
  if (::IsWindow(dialog)) ::PostMessageW(dialog, kExposureChanged, 0, 0);
}

void CExposurePropertyPage::InitPage() {
  if (!camera_) return;
  camera_->put_ExpoCallback(&OnExposure, dialog_);
  SetTrackRange(dialog_, kTargetSlider, 16, 220);
  // The slider counts in milliseconds at its upper end while the camera counts in microseconds: a
  // tmax_ of 15000000 gives 15000.
  SetTrackRange(dialog_, kTimeSlider, int(winshared::ExpoSliderLow(tmin_, tmax_)), int(tmax_ / 1000));
  SetTrackRange(dialog_, kGainSlider, gmin_, gmax_);
  if (!hasGain_) {
    for (int id : {kGainSlider, kGainText, kGainLabel}) ::ShowWindow(::GetDlgItem(dialog_, id), SW_HIDE);
  }
  HWND button = ::GetDlgItem(dialog_, kTimeButton);
  // Subclassing twice would save TimeButtonProc as its own predecessor and make it call itself
  // without end. The property is set first, so the procedure can find the page from its first
  // message on.
  if (button && !buttonProc_) {
    ::SetPropW(button, kTimeButtonProperty, this);
    buttonProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TimeButtonProc)));
  }
  Refresh();
}

HRESULT CExposurePropertyPage::OnDeactivate() {
  // Stops the callback before the base class deactivates the page, as the dialog's handle is its
  // context.
  if (camera_) camera_->put_ExpoCallback(nullptr, nullptr);
  // The dialog goes with its button.
  buttonProc_ = nullptr;
  hover_ = false;
  // Forgets the last shown time. Otherwise a new dialog's button would get no text while the real
  // time stayed the same, because RefreshTimeButton returns early on an equal value.
  shownReal_ = 0;
  return CMuiPropertyPage::OnDeactivate();
}

void CExposurePropertyPage::ShowTarget(unsigned target) {
  SetTrackPos(dialog_, kTargetSlider, int(target));
  ::SetDlgItemInt(dialog_, kTargetText, target & 0xFF, FALSE);
}

void CExposurePropertyPage::ShowGain(unsigned gain) {
  SetTrackPos(dialog_, kGainSlider, int(gain));
  wchar_t text[32];
  // Shown as a multiple of the lowest gain: 250 with a gmin_ of 100 reads "2.50". A gmin_ of 0
  // gives 0.00 instead of a division by zero.
  swprintf(text, 32, L"%.2f", gmin_ ? double(gain) / gmin_ : 0.0);
  ::SetDlgItemTextW(dialog_, kGainText, text);
}

void CExposurePropertyPage::RefreshTimeButton() {
  unsigned real = 0;
  camera_->get_RealExpoTime(&real);
  // Called after every change and notification, so an unchanged time returns early and spares the
  // button a repaint.
  if (real == shownReal_) return;
  shownReal_ = real;
  wchar_t text[32];
  // Microseconds become milliseconds with three decimals: 12345 reads "12.345ms".
  swprintf(text, 32, L"%.3fms", real / 1000.0);
  ::SetDlgItemTextW(dialog_, kTimeButton, text);
}

// The camera's own auto-exposure mode is shown, never written back: a mode
// other than on or off (a one-shot run) keeps running.
void CExposurePropertyPage::Refresh() {
  int mode = 0;
  // The box is ticked only for mode 1, but the target slider is enabled for any mode except 0. A
  // one-shot mode of 2 thus leaves the box clear and the target usable.
  if (SUCCEEDED(camera_->get_AutoExpoEnable(&mode))) {
    ::CheckDlgButton(dialog_, kAutoBox, mode == 1 ? BST_CHECKED : BST_UNCHECKED);
    ::EnableWindow(::GetDlgItem(dialog_, kTargetSlider), mode != 0);
    // Reads the box, so it must come after the tick. The message posted next brings the real time
    // up to date once the queue reaches it.
    ApplyEnabling();
    ::PostMessageW(dialog_, kExposureMayChange, 0, 0);
  }
  unsigned short target = kDefaultTarget;
  if (FAILED(camera_->get_AutoExpoTarget(&target))) target = kDefaultTarget;
  ShowTarget(target);
  unsigned time = tdef_;
  if (FAILED(camera_->get_ExpoTime(&time))) time = tdef_;
  time_ = time;
  RefreshTimeButton();
  SetTrackPos(dialog_, kTimeSlider, int(winshared::ExpoTimeToSlider(time_, tmin_, tmax_)));
  if (hasGain_) {
    unsigned short gain = gdef_;
    if (FAILED(camera_->get_ExpoAGain(&gain))) gain = gdef_;
    ShowGain(gain);
  }
}

void CExposurePropertyPage::ApplyEnabling() {
  const bool on = ::IsDlgButtonChecked(dialog_, kAutoBox) == BST_CHECKED;
  int policy = kDefaultPolicy;
  // The policy is asked for only when there is gain; otherwise the default is used. A failed read
  // also falls back to it.
  if (hasGain_ && FAILED(camera_->get_Option(BRISOMATCAM_OPTION_AUTOEXP_POLICY, &policy))) policy = kDefaultPolicy;
  const winshared::ExposureEnabling e = winshared::ExposureControls(hasGain_, on, policy);
  ::EnableWindow(::GetDlgItem(dialog_, kTimeSlider), e.time);
  ::EnableWindow(::GetDlgItem(dialog_, kTimeButton), e.time);
  // A disabled button always paints as the label.
  if (!e.time) SetHover(false);
  if (hasGain_) ::EnableWindow(::GetDlgItem(dialog_, kGainSlider), e.gain);
}

// The exposure-time dialog comes here with its typed time. The page keeps the exact microseconds
// in time_, and moving the slider from code sends nothing back to the camera.
void CExposurePropertyPage::SetTime(uint32_t us) {
  time_ = us;
  camera_->put_ExpoTime(us);
  RefreshTimeButton();
  SetTrackPos(dialog_, kTimeSlider, int(winshared::ExpoTimeToSlider(us, tmin_, tmax_)));
}

// Resets target, time and gain but leaves the auto-exposure mode as it is. The time is written
// before the button is refreshed, because the button shows what the camera reports.
void CExposurePropertyPage::Defaults() {
  time_ = tdef_;
  camera_->put_AutoExpoTarget(kDefaultTarget);
  ::SetDlgItemInt(dialog_, kTargetText, kDefaultTarget, FALSE);
  camera_->put_ExpoTime(tdef_);
  RefreshTimeButton();
  SetTrackPos(dialog_, kTargetSlider, kDefaultTarget);
  SetTrackPos(dialog_, kTimeSlider, int(winshared::ExpoTimeToSlider(tdef_, tmin_, tmax_)));
  if (hasGain_) {
    ShowGain(gdef_);
    camera_->put_ExpoAGain(gdef_);
  }
}

void CExposurePropertyPage::AutoExposureOptions() {
  int before = kDefaultPolicy;
  if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_AUTOEXP_POLICY, &before))) before = kDefaultPolicy;
  // Without gain the policy plays no part in ApplyEnabling, so there is nothing more to do even
  // after IDOK.
  if (ShowAutoExposureOptions(langId_, hasGain_, camera_, dialog_) != IDOK || !hasGain_) return;
  int after = kDefaultPolicy;
  if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_AUTOEXP_POLICY, &after))) after = kDefaultPolicy;
  // The policy helps decide which sliders are usable, so only a change of it calls for enabling
  // them anew.
  if (after != before) ApplyEnabling();
}

void CExposurePropertyPage::Command(int id) {
  switch (id) {
    case kAutoBox: {
      const bool on = ::IsDlgButtonChecked(dialog_, kAutoBox) == BST_CHECKED;
      camera_->put_AutoExpoEnable(on ? 1 : 0);
      ::EnableWindow(::GetDlgItem(dialog_, kTargetSlider), on);
      ApplyEnabling();
      ::PostMessageW(dialog_, kExposureMayChange, 0, 0);
      break;
    }
    case kAeOptionsButton:
      AutoExposureOptions();
      break;
    case kExpoDefaultsButton:
      Defaults();
      break;
    case kTimeButton: {
      // The result is not needed, since the dialog has already set the time through SetTime.
      ShowExposureTime(langId_, *this, dialog_);
      break;
    }
    default:
      break;
  }
}

void CExposurePropertyPage::OnSlider(int id, int position) {
  switch (id) {
    case kTimeSlider: {
      // The conversion gets the slider's own limits, the ones InitPage set, along with the
      // camera's range in microseconds.
      const uint32_t low = uint32_t(SliderLow(dialog_, kTimeSlider));
      const uint32_t high = uint32_t(SliderHigh(dialog_, kTimeSlider));
      time_ = winshared::SliderToExpoTime(uint32_t(position), low, high, tmin_, tmax_);
      camera_->put_ExpoTime(time_);
      RefreshTimeButton();
      break;
    }
    case kGainSlider:
      if (!hasGain_) break;
      ShowGain(unsigned(position));
      camera_->put_ExpoAGain(static_cast<unsigned short>(position));
      break;
    case kTargetSlider:
      ::SetDlgItemInt(dialog_, kTargetText, unsigned(position) & 0xFF, FALSE);
      // Limited to one byte, like the number shown; the slider's range of 16 to 220 fits in it.
      camera_->put_AutoExpoTarget(static_cast<unsigned short>(position & 0xFF));
      break;
    default:
      break;
  }
}

// The camera's auto exposure moved the time or gain (message 2026).
void CExposurePropertyPage::FollowCamera() {
  unsigned short target = kDefaultTarget;
  if (FAILED(camera_->get_AutoExpoTarget(&target))) target = kDefaultTarget;
  ShowTarget(target);
  unsigned time = tdef_;
  if (FAILED(camera_->get_ExpoTime(&time))) time = tdef_;
  // Refreshed even when the set time is unchanged, because the real time may differ from it.
  RefreshTimeButton();
  // The thumb moves only when the camera's time differs from the stored one, so a notification
  // that brings nothing new does not disturb it.
  if (time != time_) {
    time_ = time;
    SetTrackPos(dialog_, kTimeSlider, int(winshared::ExpoTimeToSlider(time_, tmin_, tmax_)));
  }
  if (hasGain_) {
    unsigned short gain = gdef_;
    if (FAILED(camera_->get_ExpoAGain(&gain))) gain = gdef_;
    ShowGain(gain);
  }
}

// Under the mouse the control is an ordinary push button; otherwise it is owner-drawn and painted
// by DrawTimeButton. Equal states return early, so the style changes and the button repaints only
// on a real change.
void CExposurePropertyPage::SetHover(bool hover) {
  HWND button = ::GetDlgItem(dialog_, kTimeButton);
  if (!button || hover == hover_) return;
  hover_ = hover;
  SetOwnerDraw(button, !hover);
}

void CExposurePropertyPage::DrawTimeButton(const DRAWITEMSTRUCT& item) const {
  ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
  wchar_t text[64] = {};
  ::GetWindowTextW(item.hwndItem, text, 64);
  // The font belongs to the dialog and is only borrowed, so it is not deleted, and the previous
  // one is selected again at the end.
  HGDIOBJ font = ::SelectObject(item.hDC, reinterpret_cast<HGDIOBJ>(::SendMessageW(dialog_, WM_GETFONT, 0, 0)));
  ::SetBkMode(item.hDC, TRANSPARENT);
  ::SetTextColor(item.hDC, ::GetSysColor((item.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  RECT r = item.rcItem;
  ::DrawTextW(item.hDC, text, -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(item.hDC, font);
}

LRESULT CALLBACK CExposurePropertyPage::TimeButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* page = static_cast<CExposurePropertyPage*>(::GetPropW(button, kTimeButtonProperty));
  // Without a page or a saved procedure there is nothing to pass the message on to, so the default
  // handling takes it. This also covers messages that arrive after OnDeactivate cleared
  // buttonProc_.
  if (!page || !page->buttonProc_) return ::DefWindowProcW(button, message, wParam, lParam);
  // Copied because WM_NCDESTROY clears the member below, while the last line still has to call the
  // old procedure.
  const WNDPROC previous = page->buttonProc_;
  if (message == WM_MOUSEMOVE && !page->hover_ && ::IsWindowEnabled(button)) {
    page->SetHover(true);
    // Windows reports the mouse leaving once per request, so each new hover asks again. Without it
    // the button would not turn back into a label.
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, button, 0};
    ::TrackMouseEvent(&track);
  } else if (message == WM_MOUSELEAVE) {
    page->SetHover(false);
  } else if (message == WM_NCDESTROY) {
    ::RemovePropW(button, kTimeButtonProperty);
    ::SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    page->buttonProc_ = nullptr;
  }
  return ::CallWindowProcW(previous, button, message, wParam, lParam);
}

INT_PTR CExposurePropertyPage::OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (active_ && camera_ && HIWORD(wParam) == BN_CLICKED) Command(LOWORD(wParam));
      break;
    case WM_DRAWITEM:
      // Only the time button is painted here, and TRUE says it is done; other controls go on to
      // the shared handling.
      if (wParam == kTimeButton && lParam) {
        DrawTimeButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      break;
    case kExposureMayChange:
      if (camera_) RefreshTimeButton();
      break;
    case kExposureChanged:
      // The message was posted and may arrive late, so both the camera and the dialog are checked
      // again.
      if (camera_ && dialog_) FollowCamera();
      break;
    default:
      break;
  }
  return SharedHandler(window, message, wParam, lParam);
}

}  // namespace bcam::dshow
