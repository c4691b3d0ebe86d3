// The histograms' way from the camera's pipeline thread to the histogram
// page: two staging buffers, each taken by the pipeline thread while its
// busy bit is clear and given back by the window thread once copied. The
// object is the callback's context and outlives every camera (it is never
// freed), so a histogram delivered while the page goes away finds no page
// and is dropped; so is a histogram that finds both buffers waiting.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "brisomatcam.h"

namespace bcam::twain {

// Four arrays of 256 counts: gray, red, green, blue.
struct HistogramSet {
  float counts[4][256] = {};
};

constexpr UINT kHistogramMessage = WM_APP + 1;

class HistogramHandOver {
 public:
  static HistogramHandOver& Instance();
  static void BRISOMATCAM_CALL Deliver(const float* gray, const float* red, const float* green, const float* blue,
                                       void* ctx);
  // `page` receives kHistogramMessage with the buffer's number; null: none.
  void Attach(HWND page);
  // `page` receives no more histograms (a later page's attachment stays).
  void Detach(HWND page) { target_.compare_exchange_strong(page, nullptr); }
  // On the window thread: the named buffer into `out`, the buffer freed.
  bool Take(WPARAM buffer, HistogramSet& out);
  uint64_t dropped() const { return dropped_.load(); }
  // Histograms posted to a page so far.
  uint64_t posted() const { return posted_.load(); }

 private:
  void Receive(const float* const arrays[4]);

  std::atomic<HWND> target_{nullptr};
  std::atomic<bool> busy_[2] = {false, false};
  std::atomic<uint64_t> dropped_{0};
  std::atomic<uint64_t> posted_{0};
  HistogramSet staging_[2];
};

}  // namespace bcam::twain
