// The exposure page's modal dialogs: an exact exposure time typed in
// milliseconds, and the auto-exposure options (policy, limits, threshold,
// the peak mode of the brightness calculation).
#pragma once

#include <windows.h>

#include <span>

#include "brisomatcam.h"
#include "ui/window.h"

namespace bcam::twain {

class CExposureBasePage;

constexpr int kExposureTimeDialog = 143;
constexpr int kAutoExposureDialog = 1581;

enum ExposureDialogControl : int {
  kTimeEdit = 1041,
  kRangeText = 1446,
  kTimeUpDown = 1447,
  kGainUpDown = 1448,
  kGainEdit = 1449,
  kPolicyList = 1452,
  kTimeRangeText = 1453,
  kGainRangeText = 1454,
  kThresholdEdit = 1097,
  kThresholdUpDown = 1098,
  kOptionsDefaults = 1099,
  kPercentEdit = 1057,
  kPercentUpDown = 1353,
  kThresholdRangeText = 1182,
  kTipText = 1186,
  kPeakDisable = 1209,
  kPeakEnable = 1221,
};

// The "Exposure Time" dialog (winshared's) over the page; IDOK when the
// typed time was set.
INT_PTR ShowExposureTime(CExposureBasePage& page, HWND owner);

// The "Auto Exposure" dialog (winshared's) over the camera's handle; IDOK
// when the user's values were written.
INT_PTR ShowAutoExposureOptions(bool hasGain, HVaskcam camera, HWND owner);

}  // namespace bcam::twain
