/*
 * Copies four 256-value arrays from a camera thread into one heap block and posts its address to
 * the dialog, which then owns the block. One mutex-guarded list decides which dialogs may receive
 * histograms, and one counter follows each block from allocation to release. A dialog must be
 * opened before its first histogram and closed on its own thread before it goes away.
 */
#include "pages/histogram/histogram_post.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace bcam::dshow {

namespace {

struct MailState {
  std::mutex mutex;  // guards open; held while a post is made
  std::vector<HWND> open;
  std::atomic<long> buffersOut{0};
};

MailState& Mail() {
  // Never freed: a camera thread may post while the module unloads.
  static MailState* const state = new MailState;
  return *state;
}

bool IsOpen(MailState& m, HWND dialog) { return std::find(m.open.begin(), m.open.end(), dialog) != m.open.end(); }

// Failed posts, taken messages and the drain at closing all end here, so the count drops once for
// each block.
void FreeBuffer(void* buffer) {
  std::free(buffer);
  Mail().buffersOut.fetch_sub(1);
}

}  // namespace

void OpenHistogramMail(HWND dialog) {
  MailState& m = Mail();
  std::lock_guard<std::mutex> lock(m.mutex);
  if (dialog && !IsOpen(m, dialog)) m.open.push_back(dialog);
}

void CloseHistogramMail(HWND dialog) {
  MailState& m = Mail();
  {
    std::lock_guard<std::mutex> lock(m.mutex);
    m.open.erase(std::remove(m.open.begin(), m.open.end(), dialog), m.open.end());
  }
  // Nothing is posted to it any more: what is queued is all there is.
  MSG queued;
  // PeekMessageW sees only the calling thread's queue, so from another thread this loop would find
  // none of the dialog's blocks.
  while (::PeekMessageW(&queued, dialog, kHistogramData, kHistogramData, PM_REMOVE)) {
    if (queued.wParam) FreeBuffer(reinterpret_cast<void*>(queued.wParam));
  }
}

void BRISOMATCAM_CALL PostHistogram(const float* gray, const float* red, const float* green, const float* blue,
                                    void* dialog) {
  if (!gray || !red || !green || !blue || !dialog) return;
  MailState& m = Mail();
  HWND window = static_cast<HWND>(dialog);
  std::lock_guard<std::mutex> lock(m.mutex);
  if (!IsOpen(m, window) || !::IsWindow(window)) return;
  auto* buffer = static_cast<float*>(std::malloc(kHistogramBufferBytes));
  if (!buffer) return;
  // Counted before posting, because the dialog can free the block before PostMessageW returns and
  // the count would dip below zero.
  m.buffersOut.fetch_add(1);
  const float* const arrays[4] = {gray, red, green, blue};
  for (int k = 0; k < 4; ++k) std::memcpy(buffer + 256 * k, arrays[k], 256 * sizeof(float));
  if (!::PostMessageW(window, kHistogramData, reinterpret_cast<WPARAM>(buffer), 0)) FreeBuffer(buffer);
}

void BRISOMATCAM_CALL PostChromeSwitched(void* dialog) {
  HWND window = static_cast<HWND>(dialog);
  if (window && ::IsWindow(window)) ::PostMessageW(window, kChromeSwitched, 0, 0);
}

// A zero wParam leaves `counts` as it was.
bool TakeHistogram(WPARAM buffer, float (&counts)[4][256]) {
  if (!buffer) return false;
  std::memcpy(counts, reinterpret_cast<const void*>(buffer), kHistogramBufferBytes);
  FreeBuffer(reinterpret_cast<void*>(buffer));
  return true;
}

long HistogramBuffersOut() { return Mail().buffersOut.load(); }

}  // namespace bcam::dshow
