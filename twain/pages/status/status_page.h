// The "Status" section: the camera's total frame count, its frame rate and
// its sensor temperature, refreshed once a second while a camera is open.
#pragma once

#include <windows.h>

#include <span>

#include "pages/base_page.h"

namespace bcam::twain {

constexpr int kStatusPageDialog = 1553;
constexpr int kTotalFramesLine = 1453;
constexpr int kFrameRateLine = 1454;
constexpr int kTemperatureLine = 1182;
// The timer of the status and cooling pages' one-second refresh.
constexpr UINT_PTR kSecondTimer = 1;
constexpr UINT kSecondTimerPeriod = 1000;

class CStatusPage final : public CBasePage<CStatusPage> {
 public:
  explicit CStatusPage(CDevice* device) : CBasePage(kStatusPageDialog, nullptr, device) {}
  void RefreshPage(WPARAM reason) override;
  static std::span<const winshared::MessageEntry<CStatusPage>> Messages();

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnTimer(UINT, WPARAM, LPARAM, bool&);
  void Tick();
};

}  // namespace bcam::twain
