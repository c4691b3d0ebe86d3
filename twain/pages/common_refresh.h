// The refresh steps most pages share: reason 18 disables the page's
// controls, reason 5 enables them with an open camera; the page reads the
// camera's values on reasons 5 and 7.
#pragma once

#include <windows.h>

#include "brisomatcam.h"
#include "pages/base_page.h"
#include "settings/control_helpers.h"

namespace bcam::twain {

// True when the page goes on to read its values.
inline bool CommonRefresh(HWND page, const int* controls, HVaskcam camera, WPARAM reason) {
  if (reason == kPageReset) {
    winshared::EnablePageControls(page, controls, false);
    return false;
  }
  if (!camera) return false;
  if (reason == kCameraOpened) winshared::EnablePageControls(page, controls, true);
  return reason == kCameraOpened || reason == kReadAll;
}

}  // namespace bcam::twain
