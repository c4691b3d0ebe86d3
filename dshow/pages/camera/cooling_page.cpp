/*
 * Runs the cooling page from three sources: a full read of the camera when the page is filled or
 * reloaded, a one-second timer for the live readings, and the user's clicks, slider moves and
 * typed target. Clicks and sliders write to the camera at once, while the target waits for Apply
 * or for the edit's Enter message, both of which end in TargetStep. Switching the cooler on or
 * moving the fan is followed by reading the other back, as the camera may change it. The private
 * methods use camera_ unchecked, so their callers must make sure it is set.
 */
#include "pages/camera/cooling_page.h"

#include <commctrl.h>

#include <cmath>
#include <cwchar>

#include "pages/page_table.h"
#include "pages/track_bar.h"
#include "text/translation.h"

namespace bcam::dshow {

namespace {

enum CoolingControl : int {
  kTecOn = 1036,
  kTecOff = 1038,
  kTargetEdit = 1044,
  kFanSlider = 1445,
  kHeatSlider = 1444,
  kTemperatureText = 1450,
  kPowerText = 1454,
};

// Number given to the edit's hook; the page answers it by sending the typed target.
constexpr UINT kTargetEnter = 1034;
constexpr UINT_PTR kCoolingTimer = 1;
constexpr int kLowestTarget = -500;  // tenths of a degree, when the camera names no range
constexpr int kHighestTarget = 400;

void EnableItem(HWND dialog, int id, bool on) { ::EnableWindow(::GetDlgItem(dialog, id), on ? TRUE : FALSE); }

}  // namespace

CCoolingPropertyPage::CCoolingPropertyPage(IUnknown* outer)
    : CMuiPropertyPage(outer, PageRowOf(PageId::Cooling).dialog, PageRowOf(PageId::Cooling).title, true) {}

// The heat range is set before Refresh places the thumb, because a track bar keeps its position
// within its range. Without a camera nothing is started, the timer included.
void CCoolingPropertyPage::InitPage() {
  if (!camera_) return;
  int heatMax = 0;
  if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_HEAT_MAX, &heatMax))) {
    EnableItem(dialog_, kHeatSlider, false);
  } else {
    EnableItem(dialog_, kHeatSlider, true);
    SetTrackRange(dialog_, kHeatSlider, 0, heatMax);
  }
  Refresh();
  ::SetTimer(dialog_, kCoolingTimer, 1000, nullptr);
}

// The two buttons show opposite states of one flag, and any nonzero `on` counts as on. The target
// can be typed only while the cooler is supported and on.
void CCoolingPropertyPage::ShowTec(int on, bool supported) {
  ::CheckDlgButton(dialog_, kTecOn, on ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(dialog_, kTecOff, on ? BST_UNCHECKED : BST_CHECKED);
  EnableItem(dialog_, kTecOn, supported);
  EnableItem(dialog_, kTecOff, supported);
  EnableItem(dialog_, kTargetEdit, supported && on);
}

void CCoolingPropertyPage::Refresh() {
  short speed = 0;
  // Only "not implemented" disables the slider; after any other failure it stays usable.
  if (camera_->get_Fan(&speed) == BRISOMATCAM_E_NOTIMPL) {
    EnableItem(dialog_, kFanSlider, false);
  } else {
    EnableItem(dialog_, kFanSlider, true);
    SetTrackRange(dialog_, kFanSlider, 0, int(camera_->get_FanMaxSpeed()));
    SetTrackPos(dialog_, kFanSlider, speed);
  }
  int on = 0;
  const HRESULT tec = camera_->get_TEC(&on);
  if (FAILED(tec)) on = 0;
  // A cooler that fails to answer is shown as off but stays usable; only "not implemented" greys
  // its controls and empties the target.
  const bool supported = tec != BRISOMATCAM_E_NOTIMPL;
  ShowTec(on, supported);
  if (!supported) {
    ::SetDlgItemTextW(dialog_, kTargetEdit, L"");
  } else {
    int target = 0;
    if (FAILED(camera_->get_TECTarget(&target))) target = 0;
    wchar_t text[32];
    // The camera counts in tenths of a degree: -105 shows as -10.5.
    swprintf(text, 32, L"%.1f", target / 10.0);
    ::SetDlgItemTextW(dialog_, kTargetEdit, text);
  }
  TimerStep();
  int heat = 0;
  if (SUCCEEDED(camera_->get_Option(BRISOMATCAM_OPTION_HEAT, &heat))) SetTrackPos(dialog_, kHeatSlider, heat);
}

// Also called by Refresh, so the readings are filled without waiting for the first tick.
void CCoolingPropertyPage::TimerStep() {
  short temperature = 0;
  wchar_t text[128];
  if (FAILED(camera_->get_Temperature(&temperature))) {
    ::SetDlgItemTextW(dialog_, kTemperatureText, L"");
  } else {
    swprintf(text, 128, L"%ls: %.1f", Tr(L"Current Temperature"), temperature / 10.0);
    ::SetDlgItemTextW(dialog_, kTemperatureText, text);
  }
  int most = 0, now = 0;
  if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_TEC_VOLTAGE_MAX, &most))) most = 0;
  // A maximum below 1 would make the division below meaningless, so the power text is left as it
  // is.
  if (most < 1) return;
  if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_TEC_VOLTAGE, &now))) now = 0;
  if (now < 0) return;
  // Power is a percentage of the highest voltage: 30 out of 120 shows as 25.0.
  swprintf(text, 128, L"%ls: %.1f", Tr(L"Cooling Power"), now * 100.0 / most);
  ::SetDlgItemTextW(dialog_, kPowerText, text);
}

// The typed number is range-checked before it becomes tenths: a typed 1e30
// never reaches an integer conversion.
HRESULT CCoolingPropertyPage::TargetStep() {
  int on = 1;
  // A failed read counts as on, so the typed target is still tried; only a cooler known to be off
  // skips it.
  if (FAILED(camera_->get_TEC(&on))) on = 1;
  if (on == 0) return S_OK;
  // The call is made just for its result, to learn whether the camera has a target at all.
  if (camera_->get_TECTarget(nullptr) == BRISOMATCAM_E_NOTIMPL) return S_OK;
  wchar_t text[257] = {};
  ::GetDlgItemTextW(dialog_, kTargetEdit, text, 257);
  if (!*text) return S_OK;
  wchar_t* end = nullptr;
  const double value = std::wcstod(text, &end);
  // The whole text must be a number: "12x" stops at the x and is refused, as is a typed "nan".
  if (end == text || *end != 0 || std::isnan(value)) {
    ::SetFocus(::GetDlgItem(dialog_, kTargetEdit));
    winshared::MuiMessageBox(langId_, dialog_, L"The input value is invalid.", L"Error", MB_ICONWARNING | MB_OK);
    return E_UNEXPECTED;
  }
  int lowest = kLowestTarget, highest = kHighestTarget, range = 0;
  if (SUCCEEDED(camera_->get_Option(BRISOMATCAM_OPTION_TECTARGET_RANGE, &range))) {
    // Both limits are packed into one option as signed 16-bit tenths, the lowest in the low half.
    // 0x0190FE0C gives -500 and 400, which is -50.0 to 40.0 degrees.
    lowest = int(static_cast<int16_t>(range & 0xFFFF));
    highest = int(static_cast<int16_t>((unsigned(range) >> 16) & 0xFFFF));
  }
  // Cuts toward zero while still a double: 12.39 becomes 123 tenths and -10.57 becomes -105.
  // Infinity passes the parsing but fails the range test below.
  const double tenths = std::trunc(value * 10.0);
  if (!(tenths >= lowest && tenths <= highest)) {
    ::SetFocus(::GetDlgItem(dialog_, kTargetEdit));
    winshared::MuiMessageBox(langId_, dialog_, L"The input value is out of range [%.1f, %.1f].", L"Error",
                             MB_ICONWARNING | MB_OK, lowest / 10.0, highest / 10.0);
    return E_UNEXPECTED;
  }
  camera_->put_TECTarget(int(tenths));
  return S_OK;
}

HRESULT CCoolingPropertyPage::OnApplyChanges() {
  if (!camera_) return E_POINTER;
  // Without a dialog there is no typed target to send.
  if (!dialog_) return S_OK;
  return TargetStep();
}

void CCoolingPropertyPage::Command(int id, int code) {
  if (id == kTargetEdit) {
    // Only the first edit needs to mark the page; later ones find it dirty already.
    if (code == EN_CHANGE && !dirty_) SetDirty();
    return;
  }
  if (code != BN_CLICKED || (id != kTecOn && id != kTecOff)) return;
  int on = 0;
  // Read only to learn whether a cooler exists; the value in `on` is not used.
  if (camera_->get_TEC(&on) == BRISOMATCAM_E_NOTIMPL) return;
  if (id == kTecOn) {
    camera_->put_TEC(1);
    EnableItem(dialog_, kTargetEdit, true);
    // Switching the cooler on may start the fan.
    short speed = 0;
    if (SUCCEEDED(camera_->get_Fan(&speed))) SetTrackPos(dialog_, kFanSlider, speed);
  } else {
    camera_->put_TEC(0);
    EnableItem(dialog_, kTargetEdit, false);
  }
}

void CCoolingPropertyPage::OnSlider(int id, int position) {
  if (id == kHeatSlider) {
    camera_->put_Option(BRISOMATCAM_OPTION_HEAT, position);
    return;
  }
  if (id != kFanSlider) return;
  camera_->put_Fan(position);
  // The camera may switch the cooler off with the fan.
  int on = 1;
  const HRESULT tec = camera_->get_TEC(&on);
  if (tec == BRISOMATCAM_E_NOTIMPL) return;
  // As in TargetStep, a cooler that cannot be read is taken to be on.
  if (FAILED(tec)) on = 1;
  ShowTec(on, true);
}

INT_PTR CCoolingPropertyPage::OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (HWND edit = ::GetDlgItem(window, kTargetEdit))
        winshared::InstallEditSubclass(edit, targetHook_, window, kTargetEnter);
      break;
    case WM_COMMAND:
      if (active_ && camera_) Command(LOWORD(wParam), HIWORD(wParam));
      break;
    case WM_TIMER:
      if (wParam == kCoolingTimer && camera_) TimerStep();
      break;
    case kTargetEnter:
      // The result is dropped, because TargetStep has already told the user about refused text.
      if (camera_) TargetStep();
      break;
    default:
      break;
  }
  return SharedHandler(window, message, wParam, lParam);
}

}  // namespace bcam::dshow
