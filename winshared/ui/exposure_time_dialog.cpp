/*
 * Keeps an edit field in milliseconds and its up-down arrows in microseconds in step, and hands
 * the chosen time to the page on "OK". Arrow steps go through OnVScroll, which rewrites the text;
 * typing goes through OnCommand, which moves the arrows' position. The typed text is what counts
 * at the end: Ok parses it afresh and does not read the arrows. The limits are asked from the page
 * each time they are needed.
 */
#include "ui/exposure_time_dialog.h"

#include <commctrl.h>

#include <climits>
#include <cwchar>

#include "settings/exposure_scale.h"
#include "text/translation.h"

namespace bcam::winshared {

namespace {

// The arrows count in a signed 32-bit range: limits of over 35 minutes stop
// there (typing takes the whole range).
int TypedTimeArrowLimit(uint32_t us) { return us > uint32_t(INT_MAX) ? INT_MAX : int(us); }

}  // namespace

std::span<const MessageEntry<CExposureTimeDlg>> CExposureTimeDlg::Messages() {
  // WM_VSCROLL is listed because an up-down control reports its steps to its parent window with
  // that message.
  static const MessageEntry<CExposureTimeDlg> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CExposureTimeDlg::OnInit},
      {WM_COMMAND, WM_COMMAND, &CExposureTimeDlg::OnCommand},
      {WM_VSCROLL, WM_VSCROLL, &CExposureTimeDlg::OnVScroll},
  };
  return kMap;
}

void CExposureTimeDlg::ShowTyped(double us) {
  wchar_t text[64];
  // 12345 microseconds give "12.345", so the three decimals show every single microsecond.
  swprintf(text, 64, L"%.3f", us / 1000.0);
  ::SetDlgItemTextW(hwnd_, ids_.time, text);
}

LRESULT CExposureTimeDlg::OnInit(UINT, WPARAM, LPARAM, bool&) {
  if (translate_) translate_(hwnd_, langId_);
  uint32_t t = page_.StoredTime();
  unsigned real = 0;
  // The stored time stays in `t` when the camera call fails.
  if (SUCCEEDED(page_.GetRealTime(&real))) t = real;
  ::SendDlgItemMessageW(hwnd_, ids_.upDown, UDM_SETRANGE32, WPARAM(TypedTimeArrowLimit(page_.MinTime())),
                        LPARAM(TypedTimeArrowLimit(page_.MaxTime())));
  ::SendDlgItemMessageW(hwnd_, ids_.upDown, UDM_SETPOS32, 0, TypedTimeArrowLimit(t));
  // One step, the translated word as an argument: a translation holding "%"
  // stays text.
  wchar_t range[160];
  // Limits of 100 and 350000 microseconds give "Range: [0.100, 350.000] ms".
  swprintf(range, 160, L"%ls: [%.3f, %.3f] ms", Translate(L"Range", langId_), page_.MinTime() / 1000.0,
           page_.MaxTime() / 1000.0);
  ::SetDlgItemTextW(hwnd_, ids_.range, range);
  // Written after the arrows' position is set, so the field ends up with the three-decimal text.
  // It takes the unclipped `t`, which may lie above what the arrows can reach.
  ShowTyped(t);
  return TRUE;
}

LRESULT CExposureTimeDlg::OnVScroll(UINT, WPARAM, LPARAM lParam, bool& handled) {
  // Other scroll controls send the same message; `lParam` tells which one did, and theirs go on to
  // the default handling.
  if (::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != ids_.upDown) {
    handled = false;
    return 0;
  }
  // The edit holds "%.3f" text, never the arrows' plain integer: rewritten.
  const auto pos = ::SendDlgItemMessageW(hwnd_, ids_.upDown, UDM_GETPOS32, 0, 0);
  // The position was asked from the control because the message itself carries only 16 bits of it,
  // too few for microseconds above 65535.
  ShowTyped(double(pos));
  return 0;
}

void CExposureTimeDlg::Ok() {
  wchar_t text[257] = {};
  ::GetDlgItemTextW(hwnd_, ids_.time, text, 257);
  uint32_t us = 0;
  // Stays null only for kOk, and so also decides below whether the dialog may close.
  const wchar_t* error = nullptr;
  switch (ParseTypedTime(text, page_.MinTime(), page_.MaxTime(), us)) {
    case TypedTime::kOk:
      break;
    case TypedTime::kEmpty:
      error = L"The exposure time must not be empty.";
      break;
    case TypedTime::kInvalid:
      error = L"The exposure time is invalid.";
      break;
    case TypedTime::kOutOfRange:
      error = L"The exposure time is out of range.";
      break;
  }
  if (error) {
    ::SetFocus(::GetDlgItem(hwnd_, ids_.time));
    // The text is passed as the format with no arguments after it, so these messages must not
    // contain a conversion.
    MuiMessageBox(langId_, hwnd_, error, L"Error", MB_ICONINFORMATION | MB_OK);
    return;
  }
  page_.SetTime(us);
  End(IDOK);
}

LRESULT CExposureTimeDlg::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Runs on every change of the text, including half-typed numbers. Text that does not parse
  // within the limits leaves the arrows where they were, without a message; only Ok complains.
  if (id == ids_.time && code == EN_CHANGE) {
    wchar_t text[257] = {};
    ::GetDlgItemTextW(hwnd_, ids_.time, text, 257);
    uint32_t us = 0;
    // Typing "12.5" moves the arrows to 12500, so the next step starts from the typed time. The
    // field itself is not rewritten while the user types.
    if (ParseTypedTime(text, page_.MinTime(), page_.MaxTime(), us) == TypedTime::kOk)
      ::SendDlgItemMessageW(hwnd_, ids_.upDown, UDM_SETPOS32, 0, TypedTimeArrowLimit(us));
    return 0;
  }
  if (id == IDOK) {
    Ok();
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
