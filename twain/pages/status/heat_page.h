// The "Heating" section: the level of the camera's heater, from off to the
// camera's highest level.
#pragma once

#include <windows.h>

#include <span>

#include "pages/base_page.h"

namespace bcam::twain {

constexpr int kHeatPageDialog = 1547;
constexpr int kHeatSlider = 1444;

class CHeatPage final : public CBasePage<CHeatPage> {
 public:
  static const int kControls[];
  explicit CHeatPage(CDevice* device) : CBasePage(kHeatPageDialog, kControls, device) {}
  void RefreshPage(WPARAM reason) override;
  static std::span<const winshared::MessageEntry<CHeatPage>> Messages();

 private:
  LRESULT OnHScroll(UINT, WPARAM, LPARAM, bool&);
};

}  // namespace bcam::twain
