// What every property page of the acquisition window shares: its dialog,
// its control list (enabled only with an open camera) and the refresh
// protocol (WM_APP+100 carries a reason, WM_APP+103 a toggle of its section).
#pragma once

#include <windows.h>

#include "text/translation.h"
#include "ui/window.h"

namespace bcam::twain {

class CDevice;

// Refresh reasons posted to the pages.
enum RefreshReason : WPARAM {
  kFirstFrame = 0,
  kCameraError = 1,
  kZoomChanged = 2,
  kStillStarted = 3,
  kStillFinished = 4,
  kCameraOpened = 5,
  kCameraListChanged = 6,
  kReadAll = 7,
  kRealTimeChanged = 8,
  kColourModeChanged = 9,
  kExposureChanged = 12,
  kWhiteBalanceChanged = 13,
  kLevelRangeChanged = 14,
  kSectionToggled = 15,
  kFormatChanged = 16,
  kSamplingChanged = 17,
  kPageReset = 18,
  kResolutionChanged = 21,
  kBlackBalanceChanged = 23,
};

constexpr UINT kPageMessage = WM_APP + 100;
constexpr UINT kToggleMessage = WM_APP + 103;

class PageBase {
 public:
  virtual ~PageBase() = default;
  virtual HWND Window() const = 0;
  virtual bool CreatePageDialog(HMODULE module, HWND parent) = 0;
};

template <class T>
class CBasePage : public winshared::DialogImpl<T>, public PageBase {
 public:
  CBasePage(int dialogId, const int* controls, CDevice* device)
      : dialogId_(dialogId), controls_(controls), device_(device) {}
  HWND Window() const override { return this->hwnd(); }
  bool CreatePageDialog(HMODULE module, HWND parent) override { return this->Create(module, dialogId_, parent); }
  virtual void RefreshPage(WPARAM reason) = 0;

 protected:
  // The rows every page's map starts with.
  LRESULT OnInitBase(UINT, WPARAM, LPARAM, bool&) {
    winshared::EnableTranslatedChildren(this->hwnd());
    RefreshPage(kPageReset);
    return TRUE;
  }
  LRESULT OnRefresh(UINT message, WPARAM wParam, LPARAM, bool&) {
    RefreshPage(message == kToggleMessage ? kSectionToggled : wParam);
    return 0;
  }

  int dialogId_;
  const int* controls_;
  CDevice* device_;
};

}  // namespace bcam::twain
