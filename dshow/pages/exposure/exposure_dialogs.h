// The exposure page's modal dialogs: "Exposure Time" (an exact time typed in
// milliseconds) and "Auto Exposure" (policy, limits, threshold and the peak
// mode of the brightness calculation; the dialog both deliverables share).
#pragma once

#include <span>

#include "camera/object/icam.h"
#include "ui/window.h"

namespace bcam::dshow {

class CExposurePropertyPage;

inline constexpr int kExposureTimeDialog = 143;
inline constexpr int kAutoExposureDialog = 148;

// The "Exposure Time" dialog (winshared's) over the page; IDOK when the
// typed time was set.
INT_PTR ShowExposureTime(LANGID langId, CExposurePropertyPage& page, HWND owner);

// The "Auto Exposure" dialog (winshared's) over the camera's interface;
// IDOK when the user's values were written.
INT_PTR ShowAutoExposureOptions(LANGID langId, bool hasGain, ICam* camera, HWND owner);

}  // namespace bcam::dshow
