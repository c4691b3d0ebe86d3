// CFILTERWHEEL: the filter wheel. It turns a wheel of 5, 7 or 8 filter
// slots to a requested slot in a requested direction; the slot count is
// kept in the device's settings blob (version 1, 4 bytes).
#pragma once

#include "usb/accessories/accessory.h"

namespace bcam {

class CFILTERWHEEL : public CUsbAccessory, public IFILTERWHEEL {
 public:
  static constexpr int32_t kDefaultSlots = 7;
  static constexpr uint8_t kBlobVersion = 1;
  static constexpr uint32_t kBlobMax = 192;

  CFILTERWHEEL(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
      : CUsbAccessory(1, model, cfg, path) {
    legacyClose = 0;
  }

  HRESULT HookOpenDevice();

  // ---- IFILTERWHEEL ----
  HRESULT SetPosition(int32_t position) override;
  int32_t get_Position() override;
  HRESULT SetSlot(int32_t count) override { return SetSlot(count, true); }
  int32_t get_SlotCount() override { return slotCount_; }

  int32_t CurrentSlot() const { return currentSlot_; }

 private:
  HRESULT SetSlot(int32_t count, bool save);
  HRESULT ResetFilter();

  int32_t slotCount_ = kDefaultSlots;
  int32_t currentSlot_ = 0;
};

}  // namespace bcam
