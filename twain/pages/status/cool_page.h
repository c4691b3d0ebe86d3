// The "Cooling" section: the thermo-electric cooler on or off, its target
// temperature (typed, taken on Enter), the fan speed and the cooling power,
// refreshed once a second. A control whose camera value cannot be read is
// left disabled; only a typed target that is refused shows a message.
#pragma once

#include <windows.h>

#include <span>

#include "brisomatcam.h"
#include "pages/base_page.h"
#include "settings/control_helpers.h"

namespace bcam::twain {

constexpr int kCoolPageDialog = 128;
constexpr int kTecOn = 1036;
constexpr int kTecOff = 1038;
constexpr int kTecTargetEdit = 1041;
constexpr int kFanSlider = 1445;
constexpr int kCoolingPowerLine = 1454;
constexpr UINT kTecTargetEntered = WM_APP + 3;

class CCoolPage final : public CBasePage<CCoolPage> {
 public:
  static const int kControls[];
  explicit CCoolPage(CDevice* device) : CBasePage(kCoolPageDialog, kControls, device) {}
  void RefreshPage(WPARAM reason) override;
  static std::span<const winshared::MessageEntry<CCoolPage>> Messages();

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnTimer(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnHScroll(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnTargetEntered(UINT, WPARAM, LPARAM, bool&);
  HVaskcam camera() const;
  void ReadAll();
  void ShowCoolingPower();
  // The radio buttons and the target's enabling from the cooler's state.
  void ShowTecState(int on);
  void ShowFanSpeed();
  void Refuse(const wchar_t* format, double low = 0, double high = 0);

  winshared::EditSubclassRecord targetRecord_;
};

}  // namespace bcam::twain
