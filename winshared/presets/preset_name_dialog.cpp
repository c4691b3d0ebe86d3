#include "presets/preset_name_dialog.h"

#include <cwchar>
#include <string>

#include "presets/preset_list.h"
#include "text/translation.h"

namespace bcam::winshared {

namespace {

bool IsBlank(wchar_t c) { return std::iswspace(c) != 0; }

}  // namespace

std::span<const MessageEntry<PresetNameDialog>> PresetNameDialog::Messages() {
  static const MessageEntry<PresetNameDialog> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &PresetNameDialog::OnInit},
      {WM_COMMAND, WM_COMMAND, &PresetNameDialog::OnCommand},
  };
  return kMap;
}

std::wstring PresetNameDialog::Taken() const {
  // Text set by a message passes the edit's limit: read it whole.
  HWND edit = ::GetDlgItem(hwnd_, form_.edit);
  std::wstring text(size_t(::GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(size_t(::GetWindowTextW(edit, text.data(), int(text.size()))));
  if (form_.trimmed) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    text = text.substr(b, e - b);
  }
  if (text.size() > kPresetNameMost) {
    size_t n = kPresetNameMost;
    if (text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n;  // no half pair
    text.resize(n);
  }
  return text;
}

LRESULT PresetNameDialog::OnInit(UINT, WPARAM, LPARAM, bool&) {
  InitTranslation(langId_);
  TranslateWindowText(hwnd_);
  if (TranslationActive()) ::EnumChildWindows(hwnd_, TranslateChildProc, 0);
  ::SendDlgItemMessageW(hwnd_, form_.edit, EM_LIMITTEXT, kPresetNameMost, 0);
  if (name_[0] != 0) ::SetDlgItemTextW(hwnd_, form_.edit, name_);
  if (form_.trimmed) ::EnableWindow(::GetDlgItem(hwnd_, IDOK), Taken().empty() ? FALSE : TRUE);
  return TRUE;
}

LRESULT PresetNameDialog::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  const int id = LOWORD(wParam);
  if (id == form_.edit && HIWORD(wParam) == EN_CHANGE) {
    if (form_.trimmed) ::EnableWindow(::GetDlgItem(hwnd_, IDOK), Taken().empty() ? FALSE : TRUE);
    return 0;
  }
  if (id == IDOK) {
    const std::wstring name = Taken();
    if (name.empty()) return 0;
    const size_t n = name.size() < capacity_ ? name.size() : capacity_ - 1;
    wmemcpy(name_, name.data(), n);
    name_[n] = 0;
    End(IDOK);
    return 0;
  }
  if (id == IDCANCEL) {
    End(IDCANCEL);
    return 0;
  }
  handled = false;
  return 0;
}

}  // namespace bcam::winshared
