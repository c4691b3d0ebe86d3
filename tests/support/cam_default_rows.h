// The default answers of every Cam slot that has a default body, as a table
// of calls, and the vtable position of a member function; shared by the Cam
// tests and the tests of back-ends that keep most defaults.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "camera/buffers/frame_buffers.h"
#include "usb/device/cam.h"

namespace bcam::testing {

// Answers 0 from the device operations that the Cam and CUsb layers leave to
// the model classes (reset, ISP, LED, pause and flush, sequencer, hardware
// events, test pattern), for test devices built on either layer.
template <class Base>
class PureSlotStubs : public Base {
 public:
  using Base::Base;
  HRESULT bDeviceReset(uint32_t, uint32_t, uint32_t) override { return 0; }
  HRESULT bIspEn(uint8_t) override { return 0; }
  CamRect* bAdjustRoi(CamRect* out, const CamRect*) override { return out; }
  HRESULT bSetLed(uint16_t, uint16_t, uint16_t) override { return 0; }
  HRESULT bIspSetWB(const int32_t*) override { return 0; }
  HRESULT bIspSetBB(const uint16_t*) override { return 0; }
  HRESULT bIspSetMatrix(const double*) override { return 0; }
  HRESULT bIspSetAWBRect(uint16_t, uint16_t, uint16_t, uint16_t) override { return 0; }
  HRESULT bIspSetAERect(uint16_t, uint16_t, uint16_t, uint16_t) override { return 0; }
  HRESULT bIspSetABBRect(uint16_t, uint16_t, uint16_t, uint16_t) override { return 0; }
  HRESULT bIspSetGamma(const void*, uint8_t) override { return 0; }
  HRESULT bPause(uint8_t) override { return 0; }
  HRESULT bFlush() override { return 0; }
  HRESULT bSetRealtime(uint8_t) override { return 0; }
  HRESULT bSetSequencerNumber(uint8_t) override { return 0; }
  HRESULT bGetHwEvent(uint16_t) override { return 0; }
  HRESULT bSetHwEvent(uint16_t, uint8_t, uint32_t) override { return 0; }
  HRESULT bSetTestPattern(uint8_t) override { return 0; }
};

struct CamDefaultRow {
  int slot;
  std::function<int64_t(Cam&)> call;
  int64_t expected;
};

// The arguments the calls pass; must outlive the rows.
struct CamRowArgs {
  CamRect r{1, 2, 3, 4};
  CamRect out;
  uint8_t u8 = 0;
  uint16_t u16 = 0, levels[4] = {};
  int16_t s16 = 0;
  int32_t i32 = 0, gains[3] = {};
  uint32_t u32 = 0;
  char buf[16] = {};
  FrontBufferExchange exchange;
  std::vector<uint8_t> bytes;
};

// One row per slot with a default body, in slot order.
std::vector<CamDefaultRow> CamDefaultRows(CamRowArgs& a);
// The slots every back-end must supply (no default body).
inline constexpr int kCamPureSlots[] = {4,  11, 12, 18, 25, 26, 27, 28, 29, 41, 42, 43,
                                        44, 45, 46, 47, 48, 49, 50, 69, 74, 75, 76};

// Index of a virtual function in its vtable, from a pointer to member
// (Itanium C++ ABI, used by gcc on every target we build, mingw included;
// the ARM variant keeps the virtual bit in the adjustment). -1: not virtual.
template <class F>
long VtableIndex(F pmf) {
  struct {
    uintptr_t ptr;
    intptr_t adj;
  } rep;
  static_assert(sizeof(pmf) == sizeof(rep));
  std::memcpy(&rep, &pmf, sizeof rep);
#if defined(__aarch64__) || defined(__arm__)
  if ((rep.adj & 1) == 0) return -1;
  return long(rep.ptr / sizeof(void*));
#else
  if ((rep.ptr & 1) == 0) return -1;
  return long((rep.ptr - 1) / sizeof(void*));
#endif
}

}  // namespace bcam::testing
