#include "base/media_type.h"

#include <cstring>

namespace bcam::dshow {

HRESULT CopyMediaType(AM_MEDIA_TYPE* dst, const AM_MEDIA_TYPE* src) {
  *dst = *src;
  if (src->cbFormat != 0 && src->pbFormat) {
    dst->pbFormat = static_cast<BYTE*>(::CoTaskMemAlloc(src->cbFormat));
    if (!dst->pbFormat) {
      dst->cbFormat = 0;
      return E_OUTOFMEMORY;
    }
    std::memcpy(dst->pbFormat, src->pbFormat, src->cbFormat);
  } else {
    dst->pbFormat = nullptr;
    dst->cbFormat = 0;
  }
  if (dst->pUnk) dst->pUnk->AddRef();
  return S_OK;
}

void FreeMediaType(AM_MEDIA_TYPE& mt) {
  if (mt.pbFormat) ::CoTaskMemFree(mt.pbFormat);
  mt.pbFormat = nullptr;
  mt.cbFormat = 0;
  if (mt.pUnk) mt.pUnk->Release();
  mt.pUnk = nullptr;
}

void DeleteMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) return;
  FreeMediaType(*mt);
  ::CoTaskMemFree(mt);
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* src) {
  auto* mt = static_cast<AM_MEDIA_TYPE*>(::CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (!mt) return nullptr;
  if (CopyMediaType(mt, src) != S_OK) {
    ::CoTaskMemFree(mt);
    return nullptr;
  }
  return mt;
}

bool MatchesPartial(const AM_MEDIA_TYPE& full, const AM_MEDIA_TYPE* partial) {
  if (!partial) return true;
  if (partial->majortype != GUID_NULL && partial->majortype != full.majortype) return false;
  if (partial->subtype != GUID_NULL && partial->subtype != full.subtype) return false;
  if (partial->formattype != GUID_NULL) {
    if (partial->formattype != full.formattype || partial->cbFormat != full.cbFormat) return false;
    if (full.cbFormat != 0 && std::memcmp(partial->pbFormat, full.pbFormat, full.cbFormat) != 0) return false;
  }
  return true;
}

CMediaType::CMediaType() : AM_MEDIA_TYPE{} {
  bFixedSizeSamples = TRUE;
  lSampleSize = 1;
}

CMediaType::CMediaType(const CMediaType& other) : AM_MEDIA_TYPE{} { CopyMediaType(this, &other); }

CMediaType& CMediaType::operator=(const CMediaType& other) { return *this = static_cast<const AM_MEDIA_TYPE&>(other); }

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& other) {
  if (&other == this) return *this;
  FreeMediaType(*this);
  CopyMediaType(this, &other);
  return *this;
}

CMediaType::~CMediaType() { FreeMediaType(*this); }

BYTE* CMediaType::AllocFormat(ULONG bytes) {
  if (pbFormat) ::CoTaskMemFree(pbFormat);
  pbFormat = static_cast<BYTE*>(::CoTaskMemAlloc(bytes));
  cbFormat = pbFormat ? bytes : 0;
  if (pbFormat) std::memset(pbFormat, 0, bytes);
  return pbFormat;
}

void CMediaType::Clear() {
  FreeMediaType(*this);
  *static_cast<AM_MEDIA_TYPE*>(this) = AM_MEDIA_TYPE{};
}

}  // namespace bcam::dshow
