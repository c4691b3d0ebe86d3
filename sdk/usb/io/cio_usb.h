// CIoUsb: the I/O controller of USB cameras with an I/O connector (up to
// four lines: trigger input, strobe output, two lines switchable between
// input and output, a counter, a PWM generator, a small UART).
//
// It owns no handle: every operation is a scrambled command word (request
// 11) or register read (request 10) through the camera's CUsb. Its own
// operations are the slots below; the camera object reaches them through
// the four CIo entries: Control (the type dispatcher), RestoreTriggerSource
// (the stored source, no device write), WriteUart, ReadUart.
//
// The self trigger of a camera that triggers on image content (model flag
// bit 54) is the controller's too: SetSelfTrigger hands the settings record
// to the device as it stands, ApplySelfTriggerMode switches the device's
// self triggering with the camera's trigger mode (the model unit calls it
// where it applies a trigger mode and before its streams start). While it is on, the device senses the region
// of the record and sends the frames its self trigger lets through.
//
// Times are handed over in microseconds: ticks = us x clock, truncated;
// ticks read back become round(ticks / clock).
//
// No lock: calls come on the caller's thread through the camera object, and
// two callers interleave at request granularity.
#pragma once

#include <cstdint>

#include "usb/io/io_controller.h"

namespace bcam {

class CUsb;

class CIoUsb : public CIo {
 public:
  // clock: timer ticks per microsecond of the model.
  CIoUsb(CUsb& owner, double clock) : owner_(owner), clock_(clock) {}

  // ---- CIo ----
  HRESULT Control(unsigned line, unsigned type, int value, int* out) override;  // slot 0, IoControl
  HRESULT RestoreTriggerSource(unsigned source) override;                       // slot 1
  HRESULT WriteUart(const uint8_t* data, uint16_t length) override;             // slot 2
  // Slot 3: the two received bytes as a 16-bit value (first byte in the high
  // half), low byte first; a buffer shorter than 2 bytes: E_INVALIDARG.
  HRESULT ReadUart(uint8_t* buffer, uint16_t length) override;

  // ---- Own slots 4 to 25 ----
  HRESULT SetBurstCounter(uint32_t value);
  HRESULT SetTriggerSource(uint32_t source);  // stores, then sends
  HRESULT SendTriggerSource(uint32_t source);
  HRESULT SetInputActivation(uint32_t value);
  HRESULT SetTriggerDelay(uint32_t us);
  HRESULT SetGpioDir(unsigned line, uint32_t value);
  HRESULT SetCounterSource(uint32_t value);
  HRESULT SetCounterValue(uint32_t value);
  HRESULT SetPwmSource(uint32_t value);
  HRESULT SetDebouncerTime(unsigned line, uint32_t value);
  HRESULT SetOutputMode(unsigned line, uint32_t value);
  HRESULT WriteStrobeDelay0(uint32_t us);
  HRESULT SetStrobeDelayTime(uint32_t us);
  HRESULT WriteStrobeDelay1(uint32_t us);
  HRESULT SetStrobeDuration(uint32_t us);
  HRESULT SetOutputInverter(unsigned line, uint32_t value);
  HRESULT SetUserValue(uint32_t value);
  HRESULT ResetCounter();
  HRESULT SetOutputPause(unsigned line, uint32_t flag);
  HRESULT SetUserPulseHigh(unsigned line, uint32_t value);
  HRESULT SetUserPulseLow(unsigned line, uint32_t value);
  HRESULT SetUserPulseNumber(unsigned line, uint32_t value);

  // ---- Self trigger ----
  // The 36-byte settings record as it stands: one OUT request 0x96 (value
  // and index 0) carrying it; S_OK or the transfer's failure.
  HRESULT SetSelfTrigger(const VaskcamSelfTrigger& settings);
  // Command word 0xec90 = 1 in trigger mode 4 (self trigger), else 0.
  HRESULT ApplySelfTriggerMode(uint8_t triggerMode);

  // The delay slot of the current trigger source, or -1 for none.
  int TriggerDelaySlot() const;
  double Clock() const { return clock_; }
  uint8_t bidirectional = 1;  // lines 2 and 3 switch between input and output

 private:
  HRESULT Get(unsigned line, unsigned type, int* out);
  HRESULT Set(unsigned line, unsigned type, uint32_t value);
  // A register into out: a failure delivers 0 and answers 0, or is passed
  // back (passBack).
  HRESULT Reg(uint16_t reg, int* out, bool passBack);
  // Register pair (high, low) of a tick count, as microseconds.
  HRESULT TicksPair(uint16_t high, uint16_t low, int* out);
  HRESULT WriteTicks(uint16_t high, uint16_t low, uint32_t us);
  uint32_t Ticks(uint32_t us) const;
  HRESULT Cmd(uint16_t word, uint16_t value);
  HRESULT UserPulse(unsigned line, uint32_t value, uint16_t base, uint32_t* copies);

  CUsb& owner_;
  double clock_;
  uint8_t strobeDelayMode_ = 0;
  uint16_t counterSource_ = 0;
  uint16_t pwmSource_ = 0;
  uint16_t debouncerTime_[3] = {};  // lines 0, 2, 3
  uint32_t triggerDelayTicks_[4] = {};
  uint16_t outputMode_[3] = {};         // lines 1, 2, 3
  uint8_t inverterBit_[3] = {1, 1, 1};  // lines 1, 2, 3; 1 = not inverted
  uint16_t burstCounter_ = 0;
  uint32_t userPulseHigh_[4] = {};
  uint32_t userPulseLow_[4] = {};
  uint32_t userPulseNumber_[4] = {};
};

}  // namespace bcam
