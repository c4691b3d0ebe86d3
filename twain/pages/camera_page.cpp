#include "pages/camera_page.h"

#include "pages/zoom_text.h"

#include <dbt.h>

#include <cmath>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "camera/object/base_impl.h"
#include "capi/open/export_frame.h"
#include "settings/control_helpers.h"
#include "source/twain_source.h"
#include "text/translation.h"
#include "window/device.h"

namespace bcam::twain {

namespace {

constexpr UINT kTypedZoomMessage = WM_APP + 3;
constexpr wchar_t kZoomEditProperty[] = L"{5554140C-FFA2-4E7C-90FE-D8C2DE197C63}";
constexpr UINT kStartTimer = 5;
// The delayed refreshes after a device change: timer id -> period.
constexpr UINT kRefreshPeriods[4] = {0, 500, 2000, 4000};
constexpr int kFitEntry = 10;
constexpr int kFullScreenEntry = 11;

IStillImage* StillOf(HVaskcam h) { return h ? static_cast<BaseImpl*>(CamOf(h)) : nullptr; }

}  // namespace

const int CCameraPage::kControls[] = {kSnapButton, kLiveList, kSnapList, kZoomList, 0};

std::span<const winshared::MessageEntry<CCameraPage>> CCameraPage::Messages() {
  static const winshared::MessageEntry<CCameraPage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CCameraPage::OnInit},
      {WM_DESTROY, WM_DESTROY, &CCameraPage::OnDestroy},
      {WM_COMMAND, WM_COMMAND, &CCameraPage::OnCommand},
      {WM_TIMER, WM_TIMER, &CCameraPage::OnTimer},
      {WM_DEVICECHANGE, WM_DEVICECHANGE, &CCameraPage::OnDeviceChange},
      {kTypedZoomMessage, kTypedZoomMessage, &CCameraPage::OnTypedZoom},
      {kPageMessage, kPageMessage, &CCameraPage::OnRefresh},
      {kToggleMessage, kToggleMessage, &CCameraPage::OnRefresh},
  };
  return kMap;
}

LRESULT CCameraPage::OnInit(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  OnInitBase(message, wParam, lParam, handled);
  HWND zoom = ::GetDlgItem(hwnd_, kZoomList);
  wchar_t text[32];
  for (int step : kZoomSteps) {
    swprintf(text, 32, L"%d%%", step);
    ::SendMessageW(zoom, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  const LANGID lang = winshared::UiLanguageId();
  ::SendMessageW(zoom, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(winshared::Translate(L"Fit to Window", lang)));
  ::SendMessageW(zoom, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(winshared::Translate(L"Full Screen", lang)));
  zoomEdit_ = ::GetDlgItem(zoom, 1001);
  if (zoomEdit_) {
    ::SetPropW(zoomEdit_, kZoomEditProperty, this);
    zoomEditPrevious_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(zoomEdit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CCameraPage::ZoomEditProc)));
  }
  DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
  filter.dbcc_size = sizeof(filter);
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  notify_ =
      ::RegisterDeviceNotificationW(hwnd_, &filter, DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
  ::SetTimer(hwnd_, kStartTimer, 20, nullptr);
  return TRUE;
}

LRESULT CCameraPage::OnDestroy(UINT, WPARAM, LPARAM, bool& handled) {
  if (zoomEdit_ && zoomEditPrevious_) {
    ::SetWindowLongPtrW(zoomEdit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(zoomEditPrevious_));
    ::RemovePropW(zoomEdit_, kZoomEditProperty);
  }
  if (notify_) ::UnregisterDeviceNotification(notify_);
  notify_ = nullptr;
  handled = false;
  return 0;
}

LRESULT CALLBACK CCameraPage::ZoomEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<CCameraPage*>(::GetPropW(edit, kZoomEditProperty));
  if (!self) return ::DefWindowProcW(edit, message, wParam, lParam);
  if (message == WM_GETDLGCODE)
    return ::CallWindowProcW(self->zoomEditPrevious_, edit, message, wParam, lParam) | DLGC_WANTALLKEYS;
  if ((message == WM_KEYDOWN || message == WM_CHAR) && wParam == VK_RETURN) {
    if (message == WM_KEYDOWN) ::PostMessageW(self->hwnd_, kTypedZoomMessage, 0, 0);
    return 0;
  }
  return ::CallWindowProcW(self->zoomEditPrevious_, edit, message, wParam, lParam);
}

LRESULT CCameraPage::OnTypedZoom(UINT, WPARAM, LPARAM, bool&) {
  if (!device_->camera() || !zoomEdit_) return 0;
  wchar_t text[64] = {};
  ::GetWindowTextW(zoomEdit_, text, 64);
  wchar_t* start = text;
  while (std::iswspace(*start)) ++start;
  size_t n = wcslen(start);
  while (n > 0 && std::iswspace(start[n - 1])) start[--n] = 0;
  int tenths = 0;
  if (ParseTypedZoom(start, tenths)) device_->SetZoom(tenths, 1000);
  return 0;
}

bool CCameraPage::HasStillResolutions() const {
  IStillImage* still = StillOf(device_->camera());
  return still && still->get_StillResolutionNumber() > 0;
}

LRESULT CCameraPage::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kSnapButton && code == BN_CLICKED) {
    if (HWND main = Globals().dialog) ::PostMessageW(main, kXferReadyMessage, 0, 0);
    return 0;
  }
  if (code != CBN_SELCHANGE) {
    handled = false;
    return 0;
  }
  const int selection = static_cast<int>(::SendDlgItemMessageW(hwnd_, id, CB_GETCURSEL, 0, 0));
  switch (id) {
    case kCameraList:
      OpenSelected();
      break;
    case kLiveList:
      if (selection >= 0 && device_->SetResolution(static_cast<unsigned>(selection), false) && !HasStillResolutions())
        ::SendDlgItemMessageW(hwnd_, kSnapList, CB_SETCURSEL, selection, 0);
      break;
    case kSnapList:
      if (selection >= 0 && device_->camera()) StillOf(device_->camera())->put_eStillSize(selection);
      break;
    case kZoomList:
      ChooseZoom(selection);
      break;
    default:
      handled = false;
  }
  return 0;
}

void CCameraPage::ChooseZoom(int entry) {
  if (!device_->camera() || entry < 0) return;
  if (entry < 10) return device_->SetZoom(kZoomSteps[entry], 100);
  if (entry == kFitEntry && device_->preview() && device_->imageWidth() > 0 && device_->imageHeight() > 0) {
    RECT r = {};
    ::GetClientRect(device_->preview(), &r);
    const LONG style = ::GetWindowLongW(device_->preview(), GWL_STYLE);
    if (style & WS_HSCROLL) r.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    if (style & WS_VSCROLL) r.right += ::GetSystemMetrics(SM_CXVSCROLL);
    const int byHeight = r.bottom * 100 / device_->imageHeight(), byWidth = r.right * 100 / device_->imageWidth();
    device_->SetZoom(byHeight < byWidth ? byHeight : byWidth, 100);
  }
  if (entry == kFullScreenEntry) device_->ToggleFullScreen();
}

LRESULT CCameraPage::OnTimer(UINT, WPARAM wParam, LPARAM, bool&) {
  const UINT id = static_cast<UINT>(wParam);
  ::KillTimer(hwnd_, id);
  if (id == kStartTimer) {
    device_->NotifyPages(kCameraListChanged);
  } else if (id >= 1 && id <= 3) {
    timerPending_[id] = false;
    device_->NotifyPages(kCameraListChanged);
  }
  return 0;
}

LRESULT CCameraPage::OnDeviceChange(UINT, WPARAM wParam, LPARAM, bool&) {
  if (wParam == DBT_DEVNODES_CHANGED || wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) {
    for (UINT id = 1; id <= 3; ++id) {
      if (timerPending_[id]) continue;
      timerPending_[id] = true;
      ::SetTimer(hwnd_, id, kRefreshPeriods[id], nullptr);
    }
  }
  return TRUE;
}

void CCameraPage::RefreshCameraList() {
  VaskcamDeviceV2 list[128] = {};
  const unsigned found = DllEnumV2(list);
  const unsigned count = found < 128 ? found : 128;
  if (count == count_ && std::memcmp(list, list_, sizeof(VaskcamDeviceV2) * count) == 0) return;
  std::memcpy(list_, list, sizeof(list_));
  count_ = count;
  HWND combo = ::GetDlgItem(hwnd_, kCameraList);
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (unsigned i = 0; i < count_; ++i)
    ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list_[i].displayname));
  int selection = -1;
  if (current_.id[0]) {
    for (unsigned i = 0; i < count_; ++i) {
      if (wcscmp(list_[i].id, current_.id) == 0) selection = static_cast<int>(i);
    }
  } else if (count_ > 0) {
    selection = 0;
  }
  ::SendMessageW(combo, CB_SETCURSEL, selection, 0);
  OpenSelected();
}

void CCameraPage::OpenSelected() {
  const int selection = static_cast<int>(::SendDlgItemMessageW(hwnd_, kCameraList, CB_GETCURSEL, 0, 0));
  if (selection < 0 || static_cast<unsigned>(selection) >= count_) return;
  const VaskcamDeviceV2& record = list_[selection];
  if (device_->camera() && wcscmp(record.id, current_.id) == 0) return;
  if (device_->OpenCamera(record.id)) current_ = record;
}

void CCameraPage::FillResolutions() {
  HVaskcam h = device_->camera();
  IStillImage* still = StillOf(h);
  const HRESULT n = Brisomatcam_get_ResolutionNumber(h);
  const HRESULT s = still->get_StillResolutionNumber();
  unsigned current = 0;
  if (Brisomatcam_get_eSize(h, &current) < 0) current = 0;
  HWND live = ::GetDlgItem(hwnd_, kLiveList), snap = ::GetDlgItem(hwnd_, kSnapList);
  ::SendMessageW(live, CB_RESETCONTENT, 0, 0);
  ::SendMessageW(snap, CB_RESETCONTENT, 0, 0);
  wchar_t text[32];
  for (HRESULT i = 0; i < n; ++i) {
    int w = 0, hh = 0;
    Brisomatcam_get_Resolution(h, static_cast<unsigned>(i), &w, &hh);
    swprintf(text, 32, L"%d * %d", w, hh);
    ::SendMessageW(live, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (s <= 0) ::SendMessageW(snap, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  ::SendMessageW(live, CB_SETCURSEL, current, 0);
  if (s <= 0) {
    ::SendMessageW(snap, CB_SETCURSEL, current, 0);
    ::EnableWindow(snap, FALSE);
    return;
  }
  for (HRESULT i = 0; i < s; ++i) {
    int w = 0, hh = 0;
    still->get_StillResolution(static_cast<unsigned>(i), &w, &hh);
    swprintf(text, 32, L"%d * %d", w, hh);
    ::SendMessageW(snap, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  unsigned stillIndex = 0;
  if (still->get_eStillSize(&stillIndex) < 0) stillIndex = 0;
  ::SendMessageW(snap, CB_SETCURSEL, stillIndex, 0);
}

void CCameraPage::ShowZoom() {
  wchar_t text[32];
  HWND zoom = ::GetDlgItem(hwnd_, kZoomList);
  const int entry = ZoomDisplay(device_->zoomNumerator(), device_->zoomDenominator(), text);
  if (entry >= 0) {
    ::SendMessageW(zoom, CB_SETCURSEL, entry, 0);
  } else {
    ::SendMessageW(zoom, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ::SetWindowTextW(zoom, text);
  }
}

void CCameraPage::LockForStill(bool locked) {
  const bool enable = !locked && device_->camera();
  for (int id : {kSnapButton, kZoomList, kLiveList}) ::EnableWindow(::GetDlgItem(hwnd_, id), enable);
  if (HasStillResolutions()) ::EnableWindow(::GetDlgItem(hwnd_, kSnapList), enable);
}

void CCameraPage::RefreshPage(WPARAM reason) {
  if (reason == kPageReset) return winshared::EnablePageControls(hwnd_, controls_, false);
  if (reason == kCameraListChanged) return RefreshCameraList();
  if (!device_->camera()) return;
  switch (reason) {
    case kCameraOpened:
      winshared::EnablePageControls(hwnd_, controls_, true);
      // "Snap" waits for the first frame of the preview.
      ::EnableWindow(::GetDlgItem(hwnd_, kSnapButton), FALSE);
      FillResolutions();
      break;
    case kFirstFrame:
      ::EnableWindow(::GetDlgItem(hwnd_, kSnapButton), TRUE);
      break;
    case kCameraError:
      ::EnableWindow(::GetDlgItem(hwnd_, kSnapButton), FALSE);
      break;
    case kZoomChanged:
      ShowZoom();
      break;
    case kStillStarted:
      LockForStill(true);
      break;
    case kStillFinished:
      LockForStill(false);
      break;
    default:
      break;
  }
}

}  // namespace bcam::twain
