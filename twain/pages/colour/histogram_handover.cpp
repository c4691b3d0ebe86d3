/*
 * Passes histograms from the thread that calls Deliver to the window that calls Take. Receive
 * claims a staging buffer, fills it and posts its index; Take copies the set out and releases the
 * buffer. The busy flag is the only lock on a buffer.
 */
#include "pages/colour/histogram_handover.h"

#include <cstring>

namespace bcam::twain {

HistogramHandOver& HistogramHandOver::Instance() {
  // Never freed: a pipeline thread may still hold it as its context.
  static HistogramHandOver* const instance = new HistogramHandOver;
  return *instance;
}

void BRISOMATCAM_CALL HistogramHandOver::Deliver(const float* gray, const float* red, const float* green,
                                                 const float* blue, void* ctx) {
  if (!ctx || !gray || !red || !green || !blue) return;
  const float* const arrays[4] = {gray, red, green, blue};
  static_cast<HistogramHandOver*>(ctx)->Receive(arrays);
}

void HistogramHandOver::Receive(const float* const arrays[4]) {
  HWND page = target_.load();
  if (!page || !::IsWindow(page)) return;
  int buffer = -1;
  for (int i = 0; i < 2 && buffer < 0; ++i) {
    bool expected = false;
    // The exchange tests and sets the flag in one step, so two deliveries at once cannot claim the
    // same buffer.
    if (busy_[i].compare_exchange_strong(expected, true)) buffer = i;
  }
  if (buffer < 0) {
    dropped_.fetch_add(1);
    return;
  }
  for (int k = 0; k < 4; ++k) std::memcpy(staging_[buffer].counts[k], arrays[k], sizeof(staging_[buffer].counts[k]));
  // Without a posted message no Take would follow, so a failed post must release the buffer here.
  if (::PostMessageW(page, kHistogramMessage, static_cast<WPARAM>(buffer), 0))
    posted_.fetch_add(1);
  else
    busy_[buffer].store(false);
}

void HistogramHandOver::Attach(HWND page) {
  target_.store(page);
  // A buffer posted to a page that is gone was never given back.
  if (page) {
    busy_[0].store(false);
    busy_[1].store(false);
  }
}

bool HistogramHandOver::Take(WPARAM buffer, HistogramSet& out) {
  if (buffer > 1) return false;
  std::memcpy(&out, &staging_[buffer], sizeof(out));
  busy_[buffer].store(false);
  return true;
}

}  // namespace bcam::twain
