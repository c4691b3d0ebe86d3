// The "Misc" section: the camera switches without a page of their own
// (low noise, low power consumption, negative image, anti-shutter effect)
// and the lists of the demosaic method, tone mapping, shutter mode and
// readout mode. A switch or list the camera lacks is cleared and disabled.
#pragma once

#include <windows.h>

#include <span>

#include "brisomatcam.h"
#include "pages/base_page.h"

namespace bcam::twain {

constexpr int kMiscPageDialog = 1090;
constexpr int kMiscLowNoise = 1102;
constexpr int kMiscLowPower = 1469;
constexpr int kMiscNegative = 1467;
constexpr int kMiscAntiShutter = 1468;
constexpr int kMiscDebayer = 1452;
constexpr int kMiscToneMapping = 1086;
constexpr int kMiscShutterMode = 1024;
constexpr int kMiscReadout = 1025;

class CMiscPage final : public CBasePage<CMiscPage> {
 public:
  static const int kControls[];
  explicit CMiscPage(CDevice* device) : CBasePage(kMiscPageDialog, kControls, device) {}
  void RefreshPage(WPARAM reason) override;
  static std::span<const winshared::MessageEntry<CMiscPage>> Messages();

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
  HVaskcam camera() const;
  bool colour() const;
  bool Has(unsigned option) const;
  void SetUpForCamera();
  void ReadValues();
  void Clicked(int id);
  void Chosen(int id);
};

}  // namespace bcam::twain
