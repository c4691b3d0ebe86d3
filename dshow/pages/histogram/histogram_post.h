// The histogram page's mail from the camera's threads. The callbacks'
// context is the page's dialog window; they touch no page state. A
// histogram travels as one 4096-byte buffer (gray, red, green, blue, 256
// floats each) posted to the dialog, which copies and frees it. Posting
// happens only to a dialog that is open here (checked and posted under one
// lock), and closing a dialog frees what is still queued for it, so a page
// that goes away with a histogram under way leaks nothing.
#pragma once

#include <windows.h>

#include <cstddef>

#include "brisomatcam.h"

namespace bcam::dshow {

inline constexpr UINT kHistogramData = 2025;
inline constexpr UINT kChromeSwitched = 2026;
inline constexpr size_t kHistogramBufferBytes = 4 * 256 * sizeof(float);

// The dialog receives posts from now on.
void OpenHistogramMail(HWND dialog);
// No more posts to `dialog`; the buffers still queued for it are freed (on
// the dialog's thread).
void CloseHistogramMail(HWND dialog);

void BRISOMATCAM_CALL PostHistogram(const float* gray, const float* red, const float* green, const float* blue,
                                    void* dialog);
void BRISOMATCAM_CALL PostChromeSwitched(void* dialog);

// A posted buffer (wParam of kHistogramData) copied into `counts` (gray,
// red, green, blue) and freed; false for none.
bool TakeHistogram(WPARAM buffer, float (&counts)[4][256]);

// Buffers posted and not yet freed, in this process.
long HistogramBuffersOut();

}  // namespace bcam::dshow
