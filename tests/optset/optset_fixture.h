// A simulated camera for the option-set tests: a test model row adjusted per
// case (model flags, limits), a device with chosen capability bits, and the
// options reached through the public C interface.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "brisomatcam.h"
#include "foundation/models/flags.h"
#include "peers/sim/sim_camera.h"

namespace bcam::test {

// Short names of the result codes for the case tables.
inline constexpr HRESULT OK = BRISOMATCAM_S_OK;
inline constexpr HRESULT SF = BRISOMATCAM_S_FALSE;
inline constexpr HRESULT NI = BRISOMATCAM_E_NOTIMPL;
inline constexpr HRESULT IA = BRISOMATCAM_E_INVALIDARG;
inline constexpr HRESULT UX = BRISOMATCAM_E_UNEXPECTED;
inline constexpr HRESULT PT = BRISOMATCAM_E_POINTER;

// One camera over a row of its own.
struct OptCam {
  // flags: added to the test row's; caps: the device's capability bits;
  // adjust: changes to the row before the open.
  explicit OptCam(uint64_t flags = 0, uint64_t caps = 0, const std::function<void(ModelRow&)>& adjust = {}) {
    row.row.model.flag |= flags;
    if (adjust) adjust(row.row);
    h = sim::OpenSim(row);
    if (h == nullptr) return;
    cam = sim::SimOf(h);
    cam->SetCaps(caps);
  }
  ~OptCam() {
    if (h != nullptr) Brisomatcam_Close(h);
  }
  OptCam(const OptCam&) = delete;
  OptCam& operator=(const OptCam&) = delete;

  HRESULT Put(uint32_t id, int32_t value) { return Brisomatcam_put_Option(h, id, value); }
  HRESULT Get(uint32_t id, int32_t* value) { return Brisomatcam_get_Option(h, id, value); }
  // The value read back (-12345 when the read failed).
  int32_t Read(uint32_t id, int32_t ask = 0) {
    int32_t v = ask;
    return Get(id, &v) >= 0 ? v : -12345;
  }

  sim::SimRow row;
  HVaskcam h = nullptr;
  sim::SimCamera* cam = nullptr;
};

}  // namespace bcam::test
