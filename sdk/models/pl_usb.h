// PlUsb<C>: the parameter layer of one USB model, C being the model's device
// class. It carries the PlBase slots that every unit fills the same way; the
// unit's static members (unit_device.h) pick the variants.
//
//   slot 1  OpenDevice        bOpenUSB with the unit's two switches, then
//                             the unit's HookOpenDevice where it has one
//   slot 2  tSetSpeed         SetSpeedDeferred for units that ask for it
//   slot 3  ReadFrame         one frame of C::FrameBytes(width, height) and
//                             the level-range trailer of a model applying
//                             the range itself, or with the trailer
//                             C::kTrailer (family B), or the unit's own
//                             framing (HookReadFrame)
//   slot 4  InitIsp           the ISP's white balance and matrix on
//   slot 5  IsDefectLate      the device's bridge-protocol flag
//   slot 6  PutLightFrequency the layer's light-frequency setter
//   slot 11 SetReservedEeprom the flash area that stands in for the EEPROM
//   DeviceSelfTrigger         the settings record to the unit's I/O
//                             controller, for units that have one
#pragma once

#include <type_traits>

#include "camera/object/pl_base.h"
#include "models/family_b_trailer.h"
#include "models/unit_slots.h"
#include "usb/io/cio_usb.h"

namespace bcam {

template <class C>
class PlUsb : public PlBase {
 public:
  using PlBase::PlBase;
  ~PlUsb() override = default;

  HRESULT OpenDevice() override {
    const HRESULT hr = Dev().bOpenUSB(C::kOpenLegacyInit, C::kOpenSetInterface);
    if constexpr (requires(C & d) { d.HookOpenDevice(); })
      return hr < 0 ? hr : Dev().HookOpenDevice();
    else
      return hr;
  }
  HRESULT tSetSpeed(uint16_t level, bool force) override {
    if constexpr (C::kSpeedDeferred)
      return SetSpeedDeferred(*this, Dev(), level, force);
    else
      return PlBase::tSetSpeed(level, force);
  }
  int32_t ReadFrame(FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop) override {
    if constexpr (requires(C & d) { d.HookReadFrame(*this, buffer, width, height, stop); })
      return Dev().HookReadFrame(*this, buffer, width, height, stop);
    else if constexpr (requires { C::kTrailer; })
      return GrabTrailerFrame(*this, Dev(), buffer, width, height, stop, C::kTrailer);
    else
      return GrabUnitFrame(*this, Dev(), buffer, C::FrameBytes(width, height) + LevelRangeTrailer(buffer), stop);
  }
  // A camera applying the level range itself sends its levels behind the
  // samples: the read asks for them and the buffer records their length.
  uint32_t LevelRangeTrailer(FrontBuffer* buffer) const {
    const uint32_t bytes = LevelRangeTrailerBytes();
    if (buffer != nullptr) buffer->trailerLength = bytes;
    return bytes;
  }
  void InitIsp() override {
    Dev().IspEnWB();
    Dev().IspEnMatrix();
  }
  bool IsDefectLate() override { return Dev().CUsb::C2630(); }
  void PutLightFrequency(int32_t frequency) override { PL_SetLightFrquency(uint8_t(frequency)); }
  void SetReservedEeprom(uint32_t length, uint32_t address) override {
    Dev().flashCfgSize = length;
    Dev().flashCfgOffset = int32_t(address);
  }
  HRESULT DeviceSelfTrigger(const VaskcamSelfTrigger& settings) override {
    if constexpr (std::is_base_of_v<CIoUsb, C>)
      return Dev().CIoUsb::SetSelfTrigger(settings);
    else
      return PlBase::DeviceSelfTrigger(settings);
  }

 private:
  C& Dev() { return *static_cast<C*>(device); }
};

}  // namespace bcam
