/*
 * Shows one registry setting as a check box and writes it back on every click, without touching a
 * camera or waiting for Apply.
 */
#include "pages/colour/global_page.h"

#include <cwchar>

#include "pages/page_table.h"
#include "settings/user_settings.h"

namespace bcam::dshow {

namespace {

constexpr int kRgbModeBox = 1469;

}  // namespace

CGlobalPropertyPage::CGlobalPropertyPage(IUnknown* outer)
    : CMuiPropertyPage(outer, PageRowOf(PageId::Global).dialog, PageRowOf(PageId::Global).title, true) {}

void CGlobalPropertyPage::InitPage() {
  // The note is added to the caption already on the box, so this must run once for each dialog; a
  // second run would add it again.
  wchar_t text[512] = {};
  if (::GetDlgItemTextW(dialog_, kRgbModeBox, text, 256) > 0) {
    wchar_t labelled[768];
    swprintf(labelled, 768, L"%ls (%ls)", text, Tr(L"Take effect after reopening the camera"));
    ::SetDlgItemTextW(dialog_, kRgbModeBox, labelled);
  }
}

INT_PTR CGlobalPropertyPage::OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The box is set from the stored value, with 0 (unticked) as the default, before the shared
  // handling sees the message.
  if (message == WM_INITDIALOG)
    ::CheckDlgButton(window, kRgbModeBox, winshared::RegReadBool(kAwbRgbSetting, 0) ? BST_CHECKED : BST_UNCHECKED);
  if (message == WM_COMMAND && active_ && LOWORD(wParam) == kRgbModeBox && HIWORD(wParam) == BN_CLICKED)
    winshared::WriteSettingBool(kAwbRgbSetting, ::IsDlgButtonChecked(window, kRgbModeBox) == BST_CHECKED ? 1 : 0);
  return SharedHandler(window, message, wParam, lParam);
}

}  // namespace bcam::dshow
