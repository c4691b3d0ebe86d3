// The I/O controller of a camera with I/O lines: GPIO, trigger source,
// strobe, counter, PWM and the UART behind them. The device back-end that
// has one makes it and keeps it for the camera object's lifetime; the camera
// object reaches it only when its model row has I/O lines.
#pragma once

#include <cstdint>

#include "brisomatcam.h"

namespace bcam {

class CIo {
 public:
  virtual ~CIo() = default;
  // One I/O setting of a line (type and value as the I/O-control table).
  virtual HRESULT Control(unsigned line, unsigned type, int value, int* out) = 0;
  // The trigger source 0..5 the camera's store keeps, handed over at the
  // first open before the saved line settings are replayed. It only takes
  // the source as the device's current one: nothing is written to the
  // device (the replay sends what has to go out).
  virtual HRESULT RestoreTriggerSource(unsigned source) = 0;
  // The UART: byte count moved, or a failure.
  virtual HRESULT WriteUart(const uint8_t* data, uint16_t length) = 0;
  virtual HRESULT ReadUart(uint8_t* buffer, uint16_t length) = 0;
};

}  // namespace bcam
