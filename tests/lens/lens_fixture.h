// A lens controller on the simulated lens, with the clock pumped.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "brisomatcam.h"
#include "camera/lens/lens_auto_focus.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_lens.h"
#include "port/clock.h"

namespace bcam::lenstest {

// The largest fine step of the searches over a 4000-count range: how close
// a found focus lies to the peak.
inline constexpr int32_t kOneStep = 60;

// The camera object's IAF port over the simulated lens, with a 6-byte AF
// data area.
class SimLensPort final : public IAF {
 public:
  explicit SimLensPort(usbsim::SimLens& lens) : lens_(lens) {}
  HRESULT af_Command(unsigned reg, unsigned value) override {
    return lens_.Write(uint16_t(reg), uint16_t(value)) ? BRISOMATCAM_S_OK : BRISOMATCAM_E_FAIL;
  }
  HRESULT af_Query(unsigned reg, unsigned* value) override {
    uint16_t v = 0;
    if (!lens_.Read(uint16_t(reg), &v)) return BRISOMATCAM_E_FAIL;
    *value = v;
    return BRISOMATCAM_S_OK;
  }
  HRESULT af_WriteData(unsigned address, const void* data, unsigned length) override {
    if (address + length > sizeof(area)) return BRISOMATCAM_E_INVALIDARG;
    std::memcpy(area + address, data, length);
    return BRISOMATCAM_S_OK;
  }
  HRESULT af_ReadData(unsigned address, void* buffer, unsigned length) override {
    if (failReads.load()) return BRISOMATCAM_E_FAIL;
    if (address + length > sizeof(area)) return BRISOMATCAM_E_INVALIDARG;
    std::memcpy(buffer, area + address, length);
    return BRISOMATCAM_S_OK;
  }
  uint8_t area[6] = {};
  std::atomic<bool> failReads{false};

 private:
  usbsim::SimLens& lens_;
};

// Waits, on the pumped clock, until `done` holds; false after `limitMs` of
// clock time.
inline bool WaitOnClock(usbsim::ClockPump& pump, const std::function<bool()>& done, int64_t limitMs = 60000) {
  const int64_t end = pump.NowMs() + limitMs;
  while (!done()) {
    if (pump.NowMs() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// The camera's autofocus state and lens information through the C interface.
inline VaskcamAFState AfStateOf(HVaskcam h) {
  VaskcamAFState s{};
  EXPECT_EQ(Brisomatcam_get_AFState(h, &s), BRISOMATCAM_S_OK);
  return s;
}
inline VaskcamLensInfo LensInfoOf(HVaskcam h) {
  VaskcamLensInfo i{};
  EXPECT_EQ(Brisomatcam_get_LensInfo(h, &i), BRISOMATCAM_S_OK);
  return i;
}

// Lets `ms` of clock time pass.
inline void PauseOnClock(usbsim::ClockPump& pump, int64_t ms) {
  const int64_t until = pump.NowMs() + ms;
  WaitOnClock(pump, [&] { return pump.NowMs() > until; });
}

class LensFixture : public ::testing::Test {
 protected:
  void Make(const usbsim::SimLensConfig& config = {}, bool isNetwork = false) {
    lens = std::make_unique<usbsim::SimLens>(config);
    port = std::make_unique<SimLensPort>(*lens);
    af = std::make_unique<iLensAutoFocus>(isNetwork, port.get());
    lens->SetSink([this](const uint8_t* r, size_t n) { af->OnAfEvent(r, n); });
    lens->StartFrames(10);
  }
  void TearDown() override {
    if (lens) lens->StopFrames();
    af.reset();
  }
  bool WaitUntil(const std::function<bool()>& done, int64_t limitMs = 60000) {
    return WaitOnClock(pump, done, limitMs);
  }
  // Identification, then manual mode (which starts by holding the position).
  bool Identify() {
    const uint32_t done = af->Identifications();
    af->AF_Set_Mode(kAfIdentify, false, 0, 0);
    if (!WaitUntil([&] { return af->Identifications() > done && af->Ack() == kAfManual; })) return false;
    Pause(100);
    return true;
  }
  void Pause(int64_t ms) { PauseOnClock(pump, ms); }
  // A single search (fixed working distance when `fixwd`) until the thread
  // is back in manual mode; its result.
  uint32_t SingleSearch(bool fixwd = false, uint32_t nearDist = 0, uint32_t farDist = 0) {
    const uint32_t begun = af->Searches();
    af->AF_Set_Mode(kAfSingle, fixwd, nearDist, farDist);
    EXPECT_TRUE(WaitUntil([&] { return af->Searches() > begun && af->Mode() == kAfManual; }));
    return af->Result();
  }
  // Manual mode: asks for `target` until the lens stands at `expected` (the
  // manual loop begins by holding where the lens is, so an early target
  // may be replaced once).
  bool DriveTo(int32_t target, int32_t expected) {
    return WaitUntil([&] {
      af->SetTarget(target);
      return lens->Position() == expected;
    });
  }

  // Asks for a search in `mode` with the frames held back, so that the
  // search waits for its first focus values: a test then acts during it.
  void BeginHeldSearch(uint32_t mode) {
    lens->StopFrames();
    const uint32_t begun = af->Searches();
    af->AF_Set_Mode(mode, false, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return af->Searches() > begun; }));
  }

  usbsim::ClockPump pump;
  std::unique_ptr<usbsim::SimLens> lens;
  std::unique_ptr<SimLensPort> port;
  std::unique_ptr<iLensAutoFocus> af;
};

}  // namespace bcam::lenstest
