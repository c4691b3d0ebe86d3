// FamilyBIoDevice: the I/O part of the family-B units with an I/O connector
// (CFENRI01V3 and the V4 units). The device class is composed of the
// CSonyCmos part (through FamilyBDevice), then the CIoUsb part (the owner
// is the same object, the clock the unit's ticks per us), then the layer
// (ImplUsb attaches the CIoUsb part as the camera's CIo); the layer's slots
// 5, 6 and 11 are PlUsb's, one body for every unit.
//
// What the I/O units share:
//   - the trigger switch (slot 22): the bracket (bLegacyInit 0 ... 3 or
//     bPause 1 ... 0, 10 ms after each end); inside it video: trigger
//     enable 0 and the mode's extra words cleared (the exposure re-applied
//     where the unit says); software trigger: trigger enable 1 and the
//     trigger source 5; external: nothing; then bFlush;
//   - the software trigger (slot 23): 0xffff cancels (trigger enable 0:
//     frames run freely); a count n goes to the I/O part as the burst count
//     (which refuses 0), then, when the trigger source is 5 or the device
//     takes software triggers in external mode (the trigger-mix byte),
//     0xec0a is pulsed 0, 1, 0 over the unit's channel; 0 re-arms: the
//     bracket around trigger enable 0, 1 ms, 1, 1 ms, bFlush;
//   - the frame memory: SetFrameTiming's slot words over the unit's channel
//     and the transfer-block words; bSetRealtime: 0xb600 = 0 in real time,
//     else the slot count.
// The trigger enable itself is the unit's (WriteTriggerEnable).
#pragma once

#include <cstdint>
#include <span>

#include "models/family_b/bridge_list.h"
#include "models/family_b/family_b_device.h"
#include "usb/io/cio_usb.h"

namespace bcam {

enum class TriggerBracket : uint8_t { LegacyInit, Pause };

// The transfer-block words a unit writes after its slot words.
struct TransferBlockWords {
  uint32_t blockBytes;  // 512 or 1024
  uint16_t perLine;     // the word of blocks and remainder of a line
  uint16_t total;       // the word of the frame's blocks (low 16 bits)
};

struct IoUnitForm {
  double clock;                          // CIoUsb ticks per us
  TriggerBracket bracket;                // around trigger switches
  FamilyBChannel pulseChannel;           // the 0xec0a pulse
  std::span<const uint16_t> videoWords;  // cleared (0) for video
  bool videoReappliesExposure;           // CallExpoBoth after them
  FamilyBChannel slotChannel;            // the frame-memory slot words
  TransferBlockWords blocks;
};

class FamilyBIoDevice : public FamilyBDevice, public CIoUsb {
 public:
  FamilyBIoDevice(const IoUnitForm& form, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  HRESULT bSetTrigger(uint8_t previousMode) override;  // 22; aka bSetTriggerMode
  HRESULT bSoftTrigger(uint16_t count) override;       // 23
  HRESULT bSetRealtime(uint8_t mode) override;         // 50

  // The unit's trigger enable (CFENRI01V3's mode register, the V4 frame
  // gate and 0xec00).
  virtual HRESULT WriteTriggerEnable(uint8_t on) = 0;

  // The pulse 0xec0a = 0, 1, 0 over the unit's channel.
  HRESULT PulseSoftTrigger();
  // The slot words for a window (stored slot count) and the transfer-block
  // words; the last write's result.
  HRESULT SetFrameTiming(uint32_t width, uint32_t height);
  uint16_t SlotCount();
  // The words after the slot words that tell the bridge a frame's size
  // (the form's transfer blocks unless a unit's bridge counts otherwise);
  // the last write's result.
  virtual HRESULT WriteTransferWords(uint32_t width, uint32_t height, bool deep);

 protected:
  // The bracket's two ends, each followed by 10 ms.
  HRESULT OpenBracket();
  HRESULT CloseBracket();
  bool Realtime() const { return realtime_; }

 private:
  const IoUnitForm& form_;
  // Guarded by the program lock.
  uint16_t slots_ = 0;
  bool realtime_ = false;
};

}  // namespace bcam
