// The "Global" section: the data source's own settings, not the camera's.
// "RGB/BGR" exchanges red and blue in the transfers of the current host
// program (kept per host executable); "White balance RGB mode" chooses the
// white-balance mode of the next camera opened.
#pragma once

#include <windows.h>

#include <span>

#include "pages/base_page.h"

namespace bcam::twain {

constexpr int kGlobalPageDialog = 1580;
constexpr int kSwapRedBlueCheck = 1468;
constexpr int kRgbWhiteBalanceCheck = 1469;

class CGlobalPage final : public CBasePage<CGlobalPage> {
 public:
  // The page reaches no camera: the window is not kept.
  explicit CGlobalPage(CDevice*) : CBasePage(kGlobalPageDialog, nullptr, nullptr) {}
  void RefreshPage(WPARAM) override {}
  static std::span<const winshared::MessageEntry<CGlobalPage>> Messages();

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
};

}  // namespace bcam::twain
