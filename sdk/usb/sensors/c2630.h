// C2630: the sensor-family class of the family-A units behind the C2630
// bridge.
//
// It is a CCmos whose CUsb part carries the bridge-protocol flag: with the
// flag CUsb frames the bulk blocks in the bridge's geometry (Calc2630,
// OnGrabPacket) and runs the bridge's device checks at open, so this class
// adds only what the bridge's command set has of its own: the legacy start
// and finish handshake, the bulk-stopped status, the output format and the
// bridge's registers (plain vendor requests 0x51, not scrambled).
//
// The legacy modes the model units use: 2 before the sensor tables of a
// start-up, 3 to let frames flow, 4 to stop them before a re-programming.
// On a device of revision below 2 the handshake waits fixed times; newer
// bridges report when the bulk stream has stopped.
//
// Threads: as CUsb.
#pragma once

#include <cstdint>

#include "usb/sensors/ccmos.h"

namespace bcam {

class C2630 : public CCmos {
 public:
  static constexpr uint8_t kEndpoint = 1;
  static constexpr uint8_t kBridgeRegRequest = 0x51;
  // How often a legacy stop asks for the bulk-stopped status.
  static constexpr int kBulkStopPolls = 100;

  C2630(uint8_t* resolutionIndex, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path,
        uint32_t bufferCount);
  ~C2630() override;

  // Modes 0 and 1 are not sent (S_FALSE); otherwise the request, then the
  // mode's settling (a wait, or for mode 4 the bulk-stopped poll). S_OK or
  // the failed request's result.
  HRESULT bLegacyInit(uint8_t mode) override;  // slot 169
  // Request 0x17, then the bulk stream's end (a wait, or the poll); every
  // result is ignored.
  HRESULT bLegacyFini() override;  // slot 178

  // The bridge's bulk-stopped status byte (1 stopped); 0 when the request
  // fails.
  uint8_t bIsBulkStop();
  // The output format (request 0x11, value = a, index = b); on a device of
  // revision below 2 the bridge takes 20 ms.
  HRESULT Set2630Format(uint16_t a, uint16_t b);
  // One bridge register: request 0x51 OUT, value = value, index = register.
  HRESULT WriteBridgeReg(uint16_t reg, uint16_t value);

 private:
  bool OldRevision() const { return Revision() < 2; }
  void AwaitBulkStop();
};

}  // namespace bcam
