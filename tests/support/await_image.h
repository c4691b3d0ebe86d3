// A frame the test expects, waited for on the camera's clock and bounded in
// real time.
//
// On a bench whose manual clock is pumped, the clock runs at the pace of the
// threads waiting on it: while the simulated peer or the pipeline works
// slowly (a sanitizer build or an emulated run on a loaded machine), a wait
// of seconds on the clock can end in far less real time with the frame still
// on its way. A test that expects a frame asks again while the real-time
// budget lasts; the SDK's own time-out stays what it is.
#pragma once

#include <chrono>

#include "brisomatcam.h"

namespace bcam::test {

inline HRESULT AwaitImage(HVaskcam h, unsigned waitMs, void* data, int still, int bits, int rowPitch,
                          VaskcamFrameInfoV4* info, std::chrono::seconds budget = std::chrono::seconds(180)) {
  const auto end = std::chrono::steady_clock::now() + budget;
  HRESULT hr = BRISOMATCAM_E_TIMEOUT;
  do {
    hr = Brisomatcam_WaitImageV4(h, waitMs, data, still, bits, rowPitch, info);
  } while (hr == BRISOMATCAM_E_TIMEOUT && std::chrono::steady_clock::now() < end);
  return hr;
}

}  // namespace bcam::test
