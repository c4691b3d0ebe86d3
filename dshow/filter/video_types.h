// The RGB24 video types the pins offer and accept.
#pragma once

#include "base/media_type.h"

namespace bcam::dshow {

// Rows of w pixels of 24 bits, padded to 4 bytes, times h.
inline uint32_t DibBytes(uint32_t w, uint32_t h) { return (w * 3 + 3) / 4 * 4 * h; }

// Video, RGB24, FORMAT_VideoInfo of w x h (bottom-up), `fps` frames a second
// (30 for 0). E_OUTOFMEMORY when the format block cannot be made.
HRESULT BuildRgb24Type(uint32_t w, uint32_t h, uint32_t fps, CMediaType* mt);

// S_OK for uncompressed RGB24 video (VideoInfo or VideoInfo2), E_POINTER for
// none, else E_INVALIDARG.
HRESULT CheckRgb24Type(const AM_MEDIA_TYPE* mt);
// The bitmap header of a type CheckRgb24Type accepted.
const BITMAPINFOHEADER* BitmapOf(const AM_MEDIA_TYPE& mt);

}  // namespace bcam::dshow
