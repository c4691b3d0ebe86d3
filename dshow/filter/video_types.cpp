#include "filter/video_types.h"

#include <dvdmedia.h>

namespace bcam::dshow {

HRESULT BuildRgb24Type(uint32_t w, uint32_t h, uint32_t fps, CMediaType* mt) {
  if (fps == 0) fps = 30;
  auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt->AllocFormat(sizeof(VIDEOINFOHEADER)));
  if (!vih) return E_OUTOFMEMORY;
  const uint32_t bytes = DibBytes(w, h);
  mt->majortype = MEDIATYPE_Video;
  mt->subtype = MEDIASUBTYPE_RGB24;
  mt->formattype = FORMAT_VideoInfo;
  mt->bFixedSizeSamples = TRUE;
  mt->bTemporalCompression = FALSE;
  mt->lSampleSize = bytes;
  vih->AvgTimePerFrame = 10000000 / fps;
  vih->dwBitRate = DWORD(uint64_t(fps) * bytes * 8);
  vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  vih->bmiHeader.biWidth = LONG(w);
  vih->bmiHeader.biHeight = LONG(h);
  vih->bmiHeader.biPlanes = 1;
  vih->bmiHeader.biBitCount = 24;
  vih->bmiHeader.biCompression = BI_RGB;
  vih->bmiHeader.biSizeImage = bytes;
  return S_OK;
}

const BITMAPINFOHEADER* BitmapOf(const AM_MEDIA_TYPE& mt) {
  if (mt.formattype == FORMAT_VideoInfo2) return &reinterpret_cast<const VIDEOINFOHEADER2*>(mt.pbFormat)->bmiHeader;
  return &reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
}

HRESULT CheckRgb24Type(const AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  if (mt->majortype != MEDIATYPE_Video || mt->subtype != MEDIASUBTYPE_RGB24 || !mt->bFixedSizeSamples || !mt->pbFormat)
    return E_INVALIDARG;
  if (!(mt->formattype == FORMAT_VideoInfo && mt->cbFormat >= sizeof(VIDEOINFOHEADER)) &&
      !(mt->formattype == FORMAT_VideoInfo2 && mt->cbFormat >= sizeof(VIDEOINFOHEADER2)))
    return E_INVALIDARG;
  const BITMAPINFOHEADER* bmp = BitmapOf(*mt);
  return bmp->biCompression == BI_RGB && bmp->biBitCount == 24 ? S_OK : E_INVALIDARG;
}

}  // namespace bcam::dshow
