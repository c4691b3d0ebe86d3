// The slider (trackbar) calls the filter's pages share: a slider's range and
// its position, each moved at once.
#pragma once

#include <windows.h>

#include <commctrl.h>

namespace bcam::dshow {

inline void SetTrackRange(HWND dialog, int id, int low, int high) {
  ::SendDlgItemMessageW(dialog, id, TBM_SETRANGEMIN, FALSE, low);
  ::SendDlgItemMessageW(dialog, id, TBM_SETRANGEMAX, TRUE, high);
}

inline void SetTrackPos(HWND dialog, int id, int position) {
  ::SendDlgItemMessageW(dialog, id, TBM_SETPOS, TRUE, position);
}

}  // namespace bcam::dshow
