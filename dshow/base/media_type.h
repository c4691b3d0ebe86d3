// Media-type records: copies and releases of the format block, a partial
// type's match, and CMediaType, the record that owns its block.
#pragma once

#include "base/com_headers.h"

namespace bcam::dshow {

// Deep copy of `src` into `dst` (format block with CoTaskMemAlloc).
HRESULT CopyMediaType(AM_MEDIA_TYPE* dst, const AM_MEDIA_TYPE* src);
// Releases the format block and the interface of `mt` (not `mt` itself).
void FreeMediaType(AM_MEDIA_TYPE& mt);
// A type allocated with CoTaskMemAlloc, released with its block.
void DeleteMediaType(AM_MEDIA_TYPE* mt);
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* src);
// `partial` (GUID_NULL fields match anything) matches `full`.
bool MatchesPartial(const AM_MEDIA_TYPE& full, const AM_MEDIA_TYPE* partial);

class CMediaType : public AM_MEDIA_TYPE {
 public:
  CMediaType();
  CMediaType(const CMediaType& other);
  CMediaType& operator=(const CMediaType& other);
  CMediaType& operator=(const AM_MEDIA_TYPE& other);
  ~CMediaType();
  // A zero-filled format block of `bytes`; null when out of memory.
  BYTE* AllocFormat(ULONG bytes);
  void Clear();
};

}  // namespace bcam::dshow
