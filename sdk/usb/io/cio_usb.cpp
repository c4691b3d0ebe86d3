/*
 * Controls the camera's trigger, strobe, GPIO, counter, PWM and UART functions through registers
 * of the owning CUsb: words 0xeaXX are read, words 0xecXX are written. Control splits requests by
 * type, odd ones to Get and even ones to Set; both try a table of plain registers first and then a
 * switch. Several setters keep copies of what they send, because one command carries the values of
 * several lines or a getter answers from the copy. The trigger delay depends on state set earlier:
 * the trigger source, and for two sources also the counter or PWM source.
 */
#include "usb/io/cio_usb.h"

#include <cmath>
#include <thread>

#include "usb/device/cusb.h"

namespace bcam {

namespace {

// The getters that read one register as it is, and the setters that write
// one command word: the type, the word, whether a failed read is passed back
// (else it delivers 0) and whether the setter writes (value != 0).
struct PlainRead {
  unsigned type;
  uint16_t reg;
  bool passBack;
};
// Get searches this table before its switch, so a type listed here never reaches a case there.
constexpr PlainRead kPlainReads[] = {
    {9, 0xea02, false},  {17, 0xea03, false}, {19, 0xea07, false}, {21, 0xea08, false}, {29, 0xea09, false},
    {55, 0xea37, false}, {41, 0xea56, true},  {43, 0xea55, true},  {45, 0xea57, true},  {47, 0xea61, true},
    {49, 0xea67, true},  {51, 0xea68, true},  {53, 0xea77, true},  {71, 0xea86, false},
};
struct PlainWrite {
  unsigned type;
  uint16_t word;
  bool flag;
};
// With flag set, any non-zero value is sent as 1: value 7 is written as 1 for type 48, but as 7
// for type 44.
constexpr PlainWrite kPlainWrites[] = {
    {44, 0xec55, false}, {48, 0xec61, true}, {50, 0xec67, false},
    {52, 0xec68, false}, {54, 0xec77, true}, {56, 0xec37, false},
};

// Index of lines 1..3 in the per-output copies, else -1.
int OutputIndex(unsigned line) { return line >= 1 && line <= 3 ? int(line) - 1 : -1; }

}  // namespace

// clock_ is in ticks per microsecond; the fraction is cut off. At 37.125, 100 us become 3712
// ticks.
uint32_t CIoUsb::Ticks(uint32_t us) const { return uint32_t(double(us) * clock_); }

HRESULT CIoUsb::Cmd(uint16_t word, uint16_t value) { return owner_.WriteCmd(uint8_t(word >> 8), uint8_t(word), value); }

HRESULT CIoUsb::Reg(uint16_t reg, int* out, bool passBack) {
  uint16_t v = 0;
  const HRESULT hr = owner_.ReadReg(reg, &v);
  if (hr < 0) {
    *out = 0;
    // The output is 0 after a failed read in either case; passBack decides only whether the caller
    // sees the error.
    return passBack ? hr : BRISOMATCAM_S_OK;
  }
  *out = v;
  return BRISOMATCAM_S_OK;
}

// Joins two 16-bit registers into one tick count and converts it to microseconds. Rounding makes
// up for the fraction lost in Ticks: 3712 ticks at 37.125 are 99.99 and read back as 100. If
// either read fails, the result is 0 with success.
HRESULT CIoUsb::TicksPair(uint16_t high, uint16_t low, int* out) {
  uint16_t h = 0, l = 0;
  *out = 0;
  if (owner_.ReadReg(high, &h) < 0 || owner_.ReadReg(low, &l) < 0) return BRISOMATCAM_S_OK;
  *out = int(std::lround(double(uint32_t(h) << 16 | l) / clock_));
  return BRISOMATCAM_S_OK;
}

// Sends the tick count as two 16-bit halves, high one first: 70000 ticks go out as 1 and 4464.
HRESULT CIoUsb::WriteTicks(uint16_t high, uint16_t low, uint32_t us) {
  const uint32_t ticks = Ticks(us);
  Cmd(high, uint16_t(ticks >> 16));
  return Cmd(low, uint16_t(ticks & 0xffff));
}

// ---- CIo ----

HRESULT CIoUsb::RestoreTriggerSource(unsigned source) {  // slot 1: no device write
  owner_.triggerSource = uint8_t(source);
  return BRISOMATCAM_S_OK;
}

// Sends one command per byte. An error in the middle ends the transfer with that error, after the
// earlier bytes have already gone out.
HRESULT CIoUsb::WriteUart(const uint8_t* data, uint16_t length) {  // slot 2
  for (uint16_t i = 0; i < length; ++i) {
    const HRESULT hr = Cmd(0xec58, data[i]);
    if (hr < 0) return hr;
    std::this_thread::yield();
  }
  return HRESULT(length);
}

// One register read yields two bytes, low byte first, so 2 is the answer however large the buffer
// is.
HRESULT CIoUsb::ReadUart(uint8_t* buffer, uint16_t length) {  // slot 3
  if (length < 2) return BRISOMATCAM_E_INVALIDARG;
  uint16_t v = 0;
  const HRESULT hr = owner_.ReadReg(0xea60, &v);
  if (hr < 0) return hr;
  buffer[0] = uint8_t(v);
  buffer[1] = uint8_t(v >> 8);
  return 2;
}

// ---- Own slots ----

HRESULT CIoUsb::SetBurstCounter(uint32_t value) {  // slot 4
  // Only the low 16 bits are sent, so they are what must not be zero: 0x10000 is refused like 0.
  if ((value & 0xffff) == 0) return BRISOMATCAM_E_INVALIDARG;
  const HRESULT hr = Cmd(0xec03, uint16_t(value));
  // The copy follows the device: it changes only after a successful write.
  if (hr >= 0) burstCounter_ = uint16_t(value);
  return hr;
}

HRESULT CIoUsb::SetTriggerSource(uint32_t source) {  // slot 5
  // Kept in the owner because TriggerDelaySlot picks the delay registers by it.
  owner_.triggerSource = uint8_t(source);
  return SendTriggerSource(source);
}

HRESULT CIoUsb::SendTriggerSource(uint32_t source) { return Cmd(0xec01, uint8_t(source)); }  // slot 6

HRESULT CIoUsb::SetInputActivation(uint32_t value) { return Cmd(0xec02, uint16_t(value)); }  // slot 7

// Maps the current trigger source to one of four delay slots. Sources 0 to 2 are their own slot
// and 5 uses slot 3. Sources 3 and 4 borrow the slot of the counter or PWM source, if that is 0 to
// 2. With source 4 and pwmSource_ 1 the slot is 1; -1 means no delay applies.
int CIoUsb::TriggerDelaySlot() const {
  switch (owner_.triggerSource) {
    case 0:
    case 1:
    case 2:
      return owner_.triggerSource;
    case 5:
      return 3;
    case 3:
      return counterSource_ <= 2 ? int(counterSource_) : -1;
    case 4:
      return pwmSource_ <= 2 ? int(pwmSource_) : -1;
    default:
      return -1;
  }
}

// Updates the active slot's copy, then sends all four delays in one list of word and value pairs.
// Slot 1 goes to 0xec13 (high half) and 0xec14 (low half). Without an active slot the stored
// delays are sent again unchanged.
HRESULT CIoUsb::SetTriggerDelay(uint32_t us) {  // slot 8
  const int slot = TriggerDelaySlot();
  if (slot >= 0) triggerDelayTicks_[slot] = Ticks(us);
  uint16_t list[16];
  for (int i = 0; i < 4; ++i) {
    list[4 * i] = uint16_t(0xec11 + 2 * i);
    list[4 * i + 1] = uint16_t(triggerDelayTicks_[i] >> 16);
    list[4 * i + 2] = uint16_t(0xec12 + 2 * i);
    list[4 * i + 3] = uint16_t(triggerDelayTicks_[i] & 0xffff);
  }
  return owner_.WriteCmdList(list, 16);
}

HRESULT CIoUsb::SetGpioDir(unsigned line, uint32_t value) {  // slot 9
  uint16_t old = 0;
  const HRESULT hr = owner_.ReadReg(0xea04, &old);
  if (hr < 0) return hr;
  if (line == 2) return Cmd(0xec04, uint16_t(value + (old & 2)));
  if (line == 3) return Cmd(0xec04, uint16_t(2 * value + (old & 1)));
  return BRISOMATCAM_S_FALSE;
}

HRESULT CIoUsb::SetCounterSource(uint32_t value) {  // slot 10
  // Remembered for TriggerDelaySlot, which needs it when the trigger source is 3.
  counterSource_ = uint16_t(value);
  return Cmd(0xec07, uint16_t(value));
}

HRESULT CIoUsb::SetCounterValue(uint32_t value) {  // slot 11
  if (value == 0) return BRISOMATCAM_E_INVALIDARG;
  return Cmd(0xec08, uint16_t(value));
}

HRESULT CIoUsb::SetPwmSource(uint32_t value) {  // slot 12
  pwmSource_ = uint16_t(value);
  return Cmd(0xec09, uint16_t(value));
}

HRESULT CIoUsb::SetDebouncerTime(unsigned line, uint32_t value) {  // slot 13
  const int index = line == 0 ? 0 : line == 2 ? 1 : line == 3 ? 2 : -1;
  if (index >= 0) debouncerTime_[index] = uint16_t(value);
  const uint16_t list[] = {0xec0b, debouncerTime_[0], 0xec0d, debouncerTime_[1], 0xec0f, debouncerTime_[2]};
  return owner_.WriteCmdList(list, 6);
}

HRESULT CIoUsb::SetOutputMode(unsigned line, uint32_t value) {  // slot 14
  const int index = OutputIndex(line);
  if (index < 0) return BRISOMATCAM_E_INVALIDARG;
  outputMode_[index] = uint16_t(value);
  return Cmd(uint16_t(0xec19 + index), uint16_t(value));
}

HRESULT CIoUsb::WriteStrobeDelay0(uint32_t us) { return WriteTicks(0xec1c, 0xec1d, us); }  // slot 15

// The delay goes to one of two register pairs, chosen by strobeDelayMode_, and the other pair is
// set to 0 so that an earlier delay there does not linger.
HRESULT CIoUsb::SetStrobeDelayTime(uint32_t us) {  // slot 16
  if (strobeDelayMode_ == 1) {
    WriteStrobeDelay1(us);
    return WriteStrobeDelay0(0);
  }
  WriteStrobeDelay1(0);
  return WriteStrobeDelay0(us);
}

HRESULT CIoUsb::WriteStrobeDelay1(uint32_t us) { return WriteTicks(0xec20, 0xec21, us); }  // slot 17

HRESULT CIoUsb::SetStrobeDuration(uint32_t us) { return WriteTicks(0xec1e, 0xec1f, us); }  // slot 18

HRESULT CIoUsb::SetOutputInverter(unsigned line, uint32_t value) {  // slot 19
  const int index = OutputIndex(line);
  if (index >= 0) inverterBit_[index] = uint8_t((value & 0xff) ^ 1);
  return Cmd(0xec22, uint16_t(inverterBit_[0] + 2 * inverterBit_[1] + 4 * inverterBit_[2]));
}

HRESULT CIoUsb::SetUserValue(uint32_t value) { return Cmd(0xec23, uint16_t(value)); }  // slot 20

HRESULT CIoUsb::ResetCounter() {  // slot 21
  // The word goes to 0, then 1, then 0 again, a pulse that leaves it at rest.
  const uint16_t list[] = {0xec27, 0, 0xec27, 1, 0xec27, 0};
  return owner_.WriteCmdList(list, 6);
}

HRESULT CIoUsb::SetOutputPause(unsigned, uint32_t flag) { return Cmd(0xec70, flag != 0 ? 1 : 0); }  // slot 22

HRESULT CIoUsb::UserPulse(unsigned line, uint32_t value, uint16_t base, uint32_t* copies) {
  const int index = OutputIndex(line);
  if (index < 0) return BRISOMATCAM_E_INVALIDARG;
  const HRESULT hr = Cmd(uint16_t(base + 3 * index), uint16_t(value));
  if (hr >= 0) copies[line] = value;
  return hr;
}

HRESULT CIoUsb::SetUserPulseHigh(unsigned line, uint32_t value) {  // slot 23
  return UserPulse(line, value, 0xec75, userPulseHigh_);
}
HRESULT CIoUsb::SetUserPulseLow(unsigned line, uint32_t value) {  // slot 24
  return UserPulse(line, value, 0xec76, userPulseLow_);
}
HRESULT CIoUsb::SetUserPulseNumber(unsigned line, uint32_t value) {  // slot 25
  return UserPulse(line, value, 0xec77, userPulseNumber_);
}

// ---- The type dispatcher (slot 0) ----

HRESULT CIoUsb::Control(unsigned line, unsigned type, int value, int* out) {
  if (type & 1) {
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    return Get(line, type, out);
  }
  return Set(line, type, uint32_t(value));
}

HRESULT CIoUsb::Get(unsigned line, unsigned type, int* out) {
  // One bit of a register (inverted on request); a failed read delivers 0.
  auto bitOf = [&](uint16_t reg, unsigned bit, bool inverse) {
    uint16_t v = 0;
    *out = 0;
    if (owner_.ReadReg(reg, &v) >= 0) *out = int(((uint32_t(v) >> bit) & 1) ^ (inverse ? 1 : 0));
    return BRISOMATCAM_S_OK;
  };
  for (const PlainRead& r : kPlainReads)
    if (r.type == type) return Reg(r.reg, out, r.passBack);
  auto byLine = [&](uint16_t r0, uint16_t r1, uint16_t r2, uint16_t r3) {
    const uint16_t regs[4] = {r0, r1, r2, r3};
    // A register of 0 marks a line without this value; it reads as 0 with success.
    if (line > 3 || regs[line] == 0) {
      *out = 0;
      return BRISOMATCAM_S_OK;
    }
    return Reg(regs[line], out, false);
  };
  switch (type) {
    case 1: {  // supported mode: 1 input, 2 output, 3 both
      const int modes[4] = {1, 2, bidirectional ? 3 : 1, bidirectional ? 3 : 2};
      *out = line <= 3 ? modes[line] : 1;
      return BRISOMATCAM_S_OK;
    }
    case 3:  // GPIODIR
      if (line == 2 && bidirectional) return bitOf(0xea04, 0, false);
      if (line == 3 && bidirectional) return bitOf(0xea04, 1, false);
      *out = line == 1 || line == 3 ? 1 : 0;
      return BRISOMATCAM_S_OK;
    case 5: {  // FORMAT
      const int formats[4] = {5, 5, 2, 2};
      *out = line <= 3 ? formats[line] : 0;
      return BRISOMATCAM_S_OK;
    }
    case 7:  // OUTPUTINVERTER: the register holds 1 for "not inverted"
      if (OutputIndex(line) < 0) {
        *out = 0;
        return BRISOMATCAM_S_OK;
      }
      return bitOf(0xea22, line - 1, true);
    case 11:
      return byLine(0xea0b, 0, 0xea0d, 0xea0f);
    case 13:
      return Reg(0xea01, out, true);
    case 15: {
      const int slot = TriggerDelaySlot();
      if (slot < 0) {
        *out = 0;
        return BRISOMATCAM_S_OK;
      }
      return TicksPair(uint16_t(0xea11 + 2 * slot), uint16_t(0xea12 + 2 * slot), out);
    }
    case 31:
      return byLine(0, 0xea19, 0xea1a, 0xea1b);
    case 33:
      *out = strobeDelayMode_;
      return BRISOMATCAM_S_OK;
    case 35:
      // Reads the pair that SetStrobeDelayTime fills in the same mode.
      return strobeDelayMode_ == 1 ? TicksPair(0xea20, 0xea21, out) : TicksPair(0xea1c, 0xea1d, out);
    case 37:
      return TicksPair(0xea1e, 0xea1f, out);
    case 39: {
      const HRESULT hr = Reg(0xea23, out, false);
      *out &= 7;
      return hr;
    }
    case 59: {  // input state
      if (line == 1 || line > 3) return BRISOMATCAM_E_INVALIDARG;
      int v = 0;
      const HRESULT hr = Reg(0xea4b, &v, true);
      if (hr < 0) return hr;
      *out = (v >> (line == 0 ? 0 : line - 1)) & 1;
      return BRISOMATCAM_S_OK;
    }
    case 61:
    case 63:
    case 65: {
      const uint32_t* copies = type == 61 ? userPulseHigh_ : type == 63 ? userPulseLow_ : userPulseNumber_;
      *out = line <= 3 ? int(copies[line]) : 0;
      return BRISOMATCAM_S_OK;
    }
    case 67:
      return byLine(0xea80, 0xea82, 0xea81, 0xea82);
    case 69:
      return byLine(0xea83, 0, 0xea84, 0xea85);
    default:
      return BRISOMATCAM_E_NOTIMPL;
  }
}

HRESULT CIoUsb::Set(unsigned line, unsigned type, uint32_t v) {
  for (const PlainWrite& w : kPlainWrites)
    if (w.type == type) return Cmd(w.word, w.flag ? (v != 0 ? 1 : 0) : uint16_t(v));
  switch (type) {
    case 4:
      // Reduced to 0 or 1, which the bit sums in SetGpioDir and SetOutputInverter need.
      return SetGpioDir(line, v != 0);
    case 8:
      return SetOutputInverter(line, v != 0);
    case 10:
      return SetInputActivation(v);
    case 12:
      return SetDebouncerTime(line, v);
    case 14:
      return SetTriggerSource(v);
    case 16:
      return SetTriggerDelay(v);
    case 18:
      return SetBurstCounter(v);
    case 20:
      return SetCounterSource(v);
    case 22:
      return SetCounterValue(v);
    case 24:
      return ResetCounter();
    case 30:
      return SetPwmSource(v);
    case 32:
      return SetOutputMode(line, v);
    case 34:
      // Only stores the mode; the registers change with the next strobe delay (type 36).
      strobeDelayMode_ = v != 0 ? 1 : 0;
      return BRISOMATCAM_S_OK;
    case 36:
      return SetStrobeDelayTime(v);
    case 38:
      return SetStrobeDuration(v);
    case 40:
      return SetUserValue(v);
    case 42:
      // Clears both line directions before the value itself is written.
      Cmd(0xec04, 0);
      return Cmd(0xec56, uint16_t(v));
    case 46:
      // The two words always get opposite values: 5 sends 1 and then 0, while 0 sends 0 and then
      // 1.
      Cmd(0xec57, v != 0 ? 1 : 0);
      return Cmd(0xec59, v == 0 ? 1 : 0);
    case 58:
      return SetOutputPause(line, v);
    case 62:
      return SetUserPulseHigh(line, v);
    case 64:
      return SetUserPulseLow(line, v);
    case 66:
      return SetUserPulseNumber(line, v);
    default:
      return BRISOMATCAM_E_NOTIMPL;
  }
}

}  // namespace bcam
