// UnitDevice<Family, Port>: the base of a model unit's device class.
//
// It sits on the sensor-family class (CCmos, and later C2630 or the family-B
// class) and gives the unit what every unit reads: its parameter layer (the
// link is set by ImplUsb before the first open), the current mode, the mode's
// entry of the model's resolution table and the register port.
//
// A unit's device class states, as static members that ImplUsb and PlUsb
// read:
//   kOpenLegacyInit, kOpenSetInterface  the two switches of bOpenUSB in its
//                                       OpenDevice (forms A, B and C)
//   kSpeedDeferred                      tSetSpeed only marks the window for
//                                       re-sending (the window write reads
//                                       the speed level)
//   DefaultLinearTable()                its 256-entry 8-bit table, or null
// and the camera-object hooks of camera/object/impl.h (HookStartStream,
// HookStopStream, HookSwitchStillRes). The still grab (HookGrabStill) is the
// same for every unit: the layer's single-frame path.
#pragma once

#include <cstdint>

#include "camera/object/pl_base.h"
#include "foundation/models/table.h"
#include "models/unit_slots.h"

namespace bcam {

template <class Family, class Port>
class UnitDevice : public Family {
 public:
  using Family::Family;

  static constexpr bool kOpenLegacyInit = true;
  static constexpr bool kOpenSetInterface = true;
  static constexpr bool kSpeedDeferred = false;
  static const uint8_t* DefaultLinearTable() { return nullptr; }

  // The parameter layer of the same camera object (set by ImplUsb).
  PlBase* layer = nullptr;

  // Model hook of the camera object's still grab (GrabStill).
  HRESULT HookGrabStill(void* output, void* raw, int isp, int bits, void* abortEvent, unsigned resolution,
                        uint8_t* pixelFormat, VaskcamFrameHeader* header) {
    return GrabUnitStill(layer, output, raw, isp, bits, abortEvent, resolution, pixelFormat, header);
  }

 protected:
  // The current resolution index.
  uint8_t Mode() const { return this->resolutionIndex != nullptr ? *this->resolutionIndex : 0; }
  // The model's resolution-table entry of a mode.
  const ResolutionEntry& ModeEntry(uint8_t mode) const { return this->Row()->res[mode]; }
  // The speed level and the bin/skip flag are set on a caller's thread and
  // read here on the grab thread too.
  uint16_t SpeedLevel() const { return layer != nullptr ? layer->SpeedLevelNow() : 0; }
  // 1 = skip, 0 = bin.
  bool Skipping() const { return layer == nullptr || layer->SkipNow() != 0; }
  RegisterPort& Sensor() { return port_; }

 private:
  Port port_{*this};
};

// The device class of a unit whose models share one sensor body and differ
// in a data record: C<Model> = DataUnit<Body, kModelData>, Body taking the
// record first in its constructor.
template <class Body, const auto& Data>
class DataUnit : public Body {
 public:
  DataUnit(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path) : Body(Data, model, cfg, path) {}
};

}  // namespace bcam
