#include "presets/preset_list_view.h"

#include <commctrl.h>

#include <cwchar>

#include "text/translation.h"

namespace bcam::winshared {

void SetUpPresetColumns(HWND list, LANGID langId) {
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  RECT client = {};
  ::GetClientRect(list, &client);
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = const_cast<wchar_t*>(Translate(L"Index", langId));
  column.cx = ::MulDiv(50, dpi, 96);
  ::SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  column.pszText = const_cast<wchar_t*>(Translate(L"Name", langId));
  column.cx = client.right - ::MulDiv(60, dpi, 96);
  ::SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
  const DWORD extended = DWORD(::SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, extended | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
}

void AddPresetRow(HWND list, int row, const wchar_t* name) {
  wchar_t index[16];
  swprintf(index, 16, L"%u", unsigned(row + 1));
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = index;
  const int at = int(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  item.iItem = at;
  item.iSubItem = 1;
  item.pszText = const_cast<wchar_t*>(name);
  ::SendMessageW(list, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&item));
}

void SelectPresetRow(HWND list, int row) {
  if (row < 0) return;
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  ::SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
}

int SinglePresetRow(HWND list) {
  if (::SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) != 1) return -1;
  return int(::SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}

}  // namespace bcam::winshared
