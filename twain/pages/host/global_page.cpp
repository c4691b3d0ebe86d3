/*
 * Shows and stores two settings of the data source itself, without a camera. OnInit fills the
 * check boxes, the swap from the running state and the white-balance mode from the stored setting.
 * OnCommand writes a click back, and for the swap it changes the running state as well.
 */
#include "pages/host/global_page.h"

#include <cwchar>

#include "settings/user_settings.h"
#include "source/twain_source.h"
#include "text/translation.h"

namespace bcam::twain {

namespace {

constexpr wchar_t kRgbWhiteBalanceSetting[] = L"AwbRGB";

// The value name of the host's swap setting, false when the host's file
// name is not known.
bool SwapSettingName(wchar_t (&name)[300]) {
  // The name is the host's file name after "BGR", so a host "photo.exe" gives "BGRphoto.exe". On
  // false the buffer is left unwritten and must not be used.
  const TwainSource* source = Source();
  const wchar_t* host = source ? source->hostExecutable() : nullptr;
  if (!host || !*host) return false;
  swprintf(name, 300, L"BGR%ls", host);
  return true;
}

}  // namespace

std::span<const winshared::MessageEntry<CGlobalPage>> CGlobalPage::Messages() {
  static const winshared::MessageEntry<CGlobalPage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CGlobalPage::OnInit},
      {WM_COMMAND, WM_COMMAND, &CGlobalPage::OnCommand},
  };
  return kMap;
}

LRESULT CGlobalPage::OnInit(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  OnInitBase(message, wParam, lParam, handled);
  wchar_t label[256] = {};
  // The note is appended to the caption the dialog already has, so this must run once per window;
  // a second run would add it twice. An empty caption stays empty.
  if (::GetDlgItemTextW(hwnd_, kRgbWhiteBalanceCheck, label, 256) > 0) {
    wchar_t text[512];
    swprintf(text, 512, L"%ls (%ls)", label,
             winshared::Translate(L"Take effect after reopening the camera", winshared::UiLanguageId()));
    ::SetDlgItemTextW(hwnd_, kRgbWhiteBalanceCheck, text);
  }
  ::CheckDlgButton(hwnd_, kSwapRedBlueCheck, Globals().swapRedBlue ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(hwnd_, kRgbWhiteBalanceCheck,
                   winshared::RegReadBool(kRgbWhiteBalanceSetting, 0) == 1 ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

LRESULT CGlobalPage::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) != BN_CLICKED || (id != kSwapRedBlueCheck && id != kRgbWhiteBalanceCheck)) {
    handled = false;
    return 0;
  }
  const bool on = ::IsDlgButtonChecked(hwnd_, id) == BST_CHECKED;
  // This choice is only stored, in keeping with the note on its caption.
  if (id == kRgbWhiteBalanceCheck) {
    winshared::WriteSettingBool(kRgbWhiteBalanceSetting, on ? 1 : 0);
    return 0;
  }
  // The next transfer follows at once; the host finds its choice again
  // the next time it loads the source.
  Globals().swapRedBlue = on;
  wchar_t name[300];
  // Without a host name the swap still holds in the running source but is not stored.
  if (SwapSettingName(name)) winshared::WriteSettingBool(name, on ? 1 : 0);
  return 0;
}

}  // namespace bcam::twain
