/*
 * Keeps the exposure controls and the camera in step in both directions. RefreshPage brings camera
 * changes to the controls: an opened camera loads the ranges first and then the values, because
 * slider positions are computed from the ranges. OnCommand and OnHScroll carry user changes to the
 * camera, and after a new time the real one is read back for the label. time_ holds the last
 * requested or reported time, shownRealTime_ the last one printed. The time label is subclassed
 * between OnInit and OnDestroy so that it looks like a button under the mouse.
 */
#include "pages/exposure_page.h"

#include <commctrl.h>

#include <cwchar>

#include "pages/exposure_dialogs.h"
#include "pages/exposure_scale.h"
#include "settings/control_helpers.h"
#include "source/twain_source.h"
#include "text/translation.h"
#include "window/device.h"

namespace bcam::twain {

namespace {

constexpr wchar_t kLabelProperty[] = L"{02B45186-1647-4e16-8E77-A9BA99703F1D}";
constexpr unsigned short kDefaultTarget = 120;

int SliderPos(HWND page, int id) { return static_cast<int>(::SendDlgItemMessageW(page, id, TBM_GETPOS, 0, 0)); }
void SetSliderPos(HWND page, int id, int pos) { ::SendDlgItemMessageW(page, id, TBM_SETPOS, TRUE, pos); }
void SetSliderRange(HWND page, int id, int lo, int hi) {
  ::SendDlgItemMessageW(page, id, TBM_SETRANGEMIN, FALSE, lo);
  ::SendDlgItemMessageW(page, id, TBM_SETRANGEMAX, TRUE, hi);
}

}  // namespace

// Zero-terminated lists handed to EnablePageControls; the second has no gain slider, matching the
// false hasGain its class passes.
const int CExposurePage::kControls[] = {kExposureDefaults, kAutoExposureBox, kTimeLabel,       kTargetSlider,
                                        kTimeSlider,       kGainSlider,      kExposureOptions, 0};
const int CExposureGHPage::kControls[] = {kExposureDefaults, kAutoExposureBox, kTimeLabel, kTargetSlider,
                                          kTimeSlider,       kExposureOptions, 0};

std::span<const winshared::MessageEntry<CExposureBasePage>> CExposureBasePage::Messages() {
  static const winshared::MessageEntry<CExposureBasePage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CExposureBasePage::OnInit},
      {WM_DESTROY, WM_DESTROY, &CExposureBasePage::OnDestroy},
      {WM_COMMAND, WM_COMMAND, &CExposureBasePage::OnCommand},
      {WM_HSCROLL, WM_HSCROLL, &CExposureBasePage::OnHScroll},
      {WM_DRAWITEM, WM_DRAWITEM, &CExposureBasePage::OnDrawItem},
      {kPageMessage, kPageMessage, &CExposureBasePage::OnRefresh},
      {kToggleMessage, kToggleMessage, &CExposureBasePage::OnRefresh},
  };
  return kMap;
}

HVaskcam CExposureBasePage::camera() const { return device_->camera(); }

LRESULT CExposureBasePage::OnInit(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  OnInitBase(message, wParam, lParam, handled);
  if (HWND label = ::GetDlgItem(hwnd_, kTimeLabel)) {
    ::SetPropW(label, kLabelProperty, this);
    // The property is set before the procedure is swapped, so the first message through
    // TimeLabelProc already finds its page.
    labelPrevious_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CExposureBasePage::TimeLabelProc)));
  }
  SetSliderRange(hwnd_, kTargetSlider, 16, 220);
  return TRUE;
}

LRESULT CExposureBasePage::OnDestroy(UINT, WPARAM, LPARAM, bool& handled) {
  HWND label = ::GetDlgItem(hwnd_, kTimeLabel);
  // At the parent's WM_DESTROY the child label still exists, so its old procedure can be put back.
  // That happens before the property goes, since TimeLabelProc cannot reach labelPrevious_ without
  // it.
  if (label && labelPrevious_) {
    ::SetWindowLongPtrW(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(labelPrevious_));
    ::RemovePropW(label, kLabelProperty);
  }
  handled = false;
  return 0;
}

// While the mouse is over the label it is an ordinary push button; else it
// paints itself as plain text (the page's WM_DRAWITEM).
LRESULT CALLBACK CExposureBasePage::TimeLabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<CExposureBasePage*>(::GetPropW(label, kLabelProperty));
  if (!self) return ::DefWindowProcW(label, message, wParam, lParam);
  if (message == WM_MOUSEMOVE && !self->hover_ && ::IsWindowEnabled(label)) {
    // hover_ is set before BM_SETSTYLE is sent, as that message re-enters this procedure.
    // TME_LEAVE tracking ends with one WM_MOUSELEAVE, so each new entry asks for it again.
    self->hover_ = true;
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, label, 0};
    ::TrackMouseEvent(&track);
    ::SendMessageW(label, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  } else if (message == WM_MOUSELEAVE && self->hover_) {
    self->hover_ = false;
    ::SendMessageW(label, BM_SETSTYLE, BS_OWNERDRAW, TRUE);
  }
  return ::CallWindowProcW(self->labelPrevious_, label, message, wParam, lParam);
}

LRESULT CExposureBasePage::OnDrawItem(UINT, WPARAM, LPARAM lParam, bool& handled) {
  auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
  if (!item || item->CtlID != static_cast<UINT>(kTimeLabel)) {
    handled = false;
    return FALSE;
  }
  ::FillRect(item->hDC, &item->rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
  wchar_t text[64] = {};
  ::GetWindowTextW(item->hwndItem, text, 64);
  HGDIOBJ old = ::SelectObject(item->hDC, reinterpret_cast<HFONT>(::SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
  ::SetBkMode(item->hDC, TRANSPARENT);
  ::SetTextColor(item->hDC, ::GetSysColor(::IsWindowEnabled(item->hwndItem) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  RECT r = item->rcItem;
  ::DrawTextW(item->hDC, text, -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  ::SelectObject(item->hDC, old);
  return TRUE;
}

int CExposureBasePage::Policy() const {
  int policy = 1;
  // A failed read counts as policy 1.
  if (Brisomatcam_get_Option(camera(), kOptionAutoExposurePolicy, &policy) < 0) policy = 1;
  return policy;
}

void CExposureBasePage::ApplyEnabling() {
  const bool on = ::IsDlgButtonChecked(hwnd_, kAutoExposureBox) == BST_CHECKED;
  // The policy is read from the camera only with a gain control and auto exposure on; in the other
  // cases a fixed 1 spares the call.
  const ExposureEnabling e = ExposureControls(hasGain_, on, hasGain_ && on ? Policy() : 1);
  ::EnableWindow(::GetDlgItem(hwnd_, kTimeSlider), e.time);
  ::EnableWindow(::GetDlgItem(hwnd_, kTimeLabel), e.time);
  if (hasGain_) ::EnableWindow(::GetDlgItem(hwnd_, kGainSlider), e.gain);
}

void CExposureBasePage::ShowRealTime() {
  unsigned real = 0;
  // An unchanged time returns early, which spares the label a repaint on repeated notifications.
  // The start value UINT32_MAX lets the first reading through; 12345 us prints as 12.345ms.
  if (!camera() || Brisomatcam_get_RealExpoTime(camera(), &real) < 0 || real == shownRealTime_) return;
  shownRealTime_ = real;
  wchar_t text[32];
  swprintf(text, 32, L"%.3fms", real / 1000.0);
  ::SetDlgItemTextW(hwnd_, kTimeLabel, text);
  ::InvalidateRect(::GetDlgItem(hwnd_, kTimeLabel), nullptr, TRUE);
}

void CExposureBasePage::ShowTarget(unsigned target) {
  SetSliderPos(hwnd_, kTargetSlider, static_cast<int>(target));
  ::SetDlgItemInt(hwnd_, kTargetValue, target, FALSE);
}

void CExposureBasePage::ShowGain(unsigned short gain) {
  SetSliderPos(hwnd_, kGainSlider, gain);
  wchar_t text[32];
  // Shown as a multiple of the minimum gain: 250 with a minimum of 100 reads 2.50. A minimum of 0,
  // as before the range is read, prints 0.00 instead of dividing.
  swprintf(text, 32, L"%.2f", gmin_ ? static_cast<double>(gain) / gmin_ : 0.0);
  ::SetDlgItemTextW(hwnd_, kGainValue, text);
}

void CExposureBasePage::SetTime(uint32_t us) {
  // The write precedes ShowRealTime, which asks the camera what the new request came to. The
  // slider is placed from the requested time, not the real one.
  time_ = us;
  Brisomatcam_put_ExpoTime(camera(), us);
  ShowRealTime();
  SetSliderPos(hwnd_, kTimeSlider, static_cast<int>(winshared::ExpoTimeToSlider(us, tmin_, tmax_)));
}

void CExposureBasePage::ReadRanges() {
  unsigned lo = 0, hi = 0, def = 0;
  // A failed read keeps the earlier range, and the slider limits are then set from whatever range
  // is held.
  if (Brisomatcam_get_ExpTimeRange(camera(), &lo, &hi, &def) >= 0) {
    tmin_ = lo;
    tmax_ = hi;
    tdef_ = def;
  }
  SetSliderRange(hwnd_, kTimeSlider, static_cast<int>(ExpoSliderLow(tmin_, tmax_)),
                 static_cast<int>(ExpoSliderHigh(tmax_)));
  if (hasGain_) {
    unsigned short gl = 0, gh = 0, gd = 0;
    if (Brisomatcam_get_ExpoAGainRange(camera(), &gl, &gh, &gd) >= 0) {
      gmin_ = gl;
      gmax_ = gh;
      gdef_ = gd;
    }
    SetSliderRange(hwnd_, kGainSlider, gmin_, gmax_);
  }
  // On a newly opened camera this runs before ReadAll, which then narrows the enabling to what
  // auto exposure leaves to the user.
  winshared::EnablePageControls(hwnd_, controls_, true);
}

void CExposureBasePage::ReadAll() {
  int on = 1;
  // A camera that cannot tell counts as auto exposure on, which enables the target slider.
  if (Brisomatcam_get_AutoExpoEnable(camera(), &on) < 0) on = 1;
  ::CheckDlgButton(hwnd_, kAutoExposureBox, on ? BST_CHECKED : BST_UNCHECKED);
  ::EnableWindow(::GetDlgItem(hwnd_, kTargetSlider), on != 0);
  ApplyEnabling();
  ShowRealTime();
  device_->UpdateAeRectShown();
  unsigned short target = kDefaultTarget;
  if (Brisomatcam_get_AutoExpoTarget(camera(), &target) < 0) target = kDefaultTarget;
  ShowTarget(target);
  unsigned t = 0;
  // A failed read leaves time_ as it was, and the slider is still placed from it.
  if (Brisomatcam_get_ExpoTime(camera(), &t) >= 0) time_ = t;
  ShowRealTime();
  SetSliderPos(hwnd_, kTimeSlider, static_cast<int>(winshared::ExpoTimeToSlider(time_, tmin_, tmax_)));
  unsigned short gain = 0;
  if (hasGain_ && Brisomatcam_get_ExpoAGain(camera(), &gain) >= 0) ShowGain(gain);
}

void CExposureBasePage::OnExposureChanged() {
  unsigned short target = kDefaultTarget;
  if (Brisomatcam_get_AutoExpoTarget(camera(), &target) >= 0) ShowTarget(target);
  unsigned t = 0;
  if (Brisomatcam_get_ExpoTime(camera(), &t) >= 0) {
    ShowRealTime();
    // Moves the slider only for a time the page does not know yet. After a drag time_ already
    // holds the value written, so a notification with the same time leaves the thumb where the
    // user put it.
    if (t != time_) {
      time_ = t;
      SetSliderPos(hwnd_, kTimeSlider, static_cast<int>(winshared::ExpoTimeToSlider(t, tmin_, tmax_)));
    }
  }
  unsigned short gain = 0;
  if (hasGain_ && Brisomatcam_get_ExpoAGain(camera(), &gain) >= 0) ShowGain(gain);
}

void CExposureBasePage::RefreshPage(WPARAM reason) {
  // Comes before the camera check, so the controls are also disabled when no camera is open.
  if (reason == kPageReset) return winshared::EnablePageControls(hwnd_, controls_, false);
  if (!camera()) return;
  switch (reason) {
    case kCameraOpened:
      ReadRanges();
      ReadAll();
      break;
    case kReadAll:
      ReadAll();
      break;
    case kRealTimeChanged:
      ShowRealTime();
      break;
    case kExposureChanged:
      OnExposureChanged();
      break;
    default:
      break;
  }
}

void CExposureBasePage::Defaults() {
  // Target, time and, where present, gain are reset; the auto-exposure switch and the dialog's
  // options stay as they are.
  time_ = tdef_;
  Brisomatcam_put_AutoExpoTarget(camera(), kDefaultTarget);
  Brisomatcam_put_ExpoTime(camera(), tdef_);
  ::SetDlgItemInt(hwnd_, kTargetValue, kDefaultTarget, FALSE);
  ShowRealTime();
  SetSliderPos(hwnd_, kTargetSlider, kDefaultTarget);
  SetSliderPos(hwnd_, kTimeSlider, static_cast<int>(winshared::ExpoTimeToSlider(tdef_, tmin_, tmax_)));
  if (hasGain_) {
    Brisomatcam_put_ExpoAGain(camera(), gdef_);
    ShowGain(gdef_);
  }
}

void CExposureBasePage::Options() {
  const int before = Policy();
  const INT_PTR result = ShowAutoExposureOptions(hasGain_, camera(), hwnd_);
  // Cancelling or keeping the policy changes nothing here, and without a gain slider ApplyEnabling
  // does not look at the policy.
  if (result == IDOK && hasGain_ && Policy() != before) ApplyEnabling();
}

LRESULT CExposureBasePage::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  // With no camera, clicks are left unhandled, so the cases below can use the handle directly.
  if (HIWORD(wParam) != BN_CLICKED || !camera()) {
    handled = false;
    return 0;
  }
  switch (LOWORD(wParam)) {
    case kExposureDefaults:
      Defaults();
      break;
    case kAutoExposureBox: {
      const bool on = ::IsDlgButtonChecked(hwnd_, kAutoExposureBox) == BST_CHECKED;
      Brisomatcam_put_AutoExpoEnable(camera(), on ? 1 : 0);
      ::EnableWindow(::GetDlgItem(hwnd_, kTargetSlider), on);
      ApplyEnabling();
      ShowRealTime();
      device_->UpdateAeRectShown();
      break;
    }
    case kTimeLabel: {
      ShowExposureTime(*this, hwnd_);
      break;
    }
    case kExposureOptions:
      Options();
      break;
    default:
      handled = false;
  }
  return 0;
}

LRESULT CExposureBasePage::OnHScroll(UINT, WPARAM, LPARAM lParam, bool&) {
  if (!camera()) return 0;
  const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
  const int p = SliderPos(hwnd_, id);
  if (id == kTargetSlider) {
    ::SetDlgItemInt(hwnd_, kTargetValue, static_cast<UINT>(p), FALSE);
    // The position fits the cast, as OnInit limits this slider to 16..220.
    Brisomatcam_put_AutoExpoTarget(camera(), static_cast<unsigned short>(p));
  } else if (id == kTimeSlider) {
    // The conversion uses the limits the slider really has, so that p, low and high share one
    // scale. The slider itself is not set again during the drag.
    const auto low = static_cast<uint32_t>(::SendDlgItemMessageW(hwnd_, kTimeSlider, TBM_GETRANGEMIN, 0, 0));
    const auto high = static_cast<uint32_t>(::SendDlgItemMessageW(hwnd_, kTimeSlider, TBM_GETRANGEMAX, 0, 0));
    time_ = SliderToExpoTime(static_cast<uint32_t>(p), low, high, tmin_, tmax_);
    Brisomatcam_put_ExpoTime(camera(), time_);
    ShowRealTime();
  } else if (id == kGainSlider && hasGain_) {
    ShowGain(static_cast<unsigned short>(p));
    Brisomatcam_put_ExpoAGain(camera(), static_cast<unsigned short>(p));
  }
  return 0;
}

}  // namespace bcam::twain
