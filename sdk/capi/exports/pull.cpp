// Pull, wait and trigger-sync exports. Each clears a frame header of its own,
// calls pull_image, pull_stillimage or trigger_sync, and on success copies
// the public prefix of the header into the caller's record; on failure the
// caller's record and pointers stay untouched.
#include <cstring>

#include "capi/open/export_frame.h"

namespace {

enum class Source { Video, Still, TriggerSync };

Source StillOrVideo(int still) { return still ? Source::Still : Source::Video; }

HRESULT Fetch(HVaskcam h, Source source, unsigned waitMs, void* data, int bits, int rowPitch,
              VaskcamFrameHeader* header) {
  bcam::ICam* cam = bcam::CamOf(h);
  switch (source) {
    case Source::Still:
      return cam->pull_stillimage(waitMs, data, bits, rowPitch, header);
    case Source::TriggerSync:
      return cam->trigger_sync(waitMs, data, bits, rowPitch, header);
    case Source::Video:
      break;
  }
  return cam->pull_image(waitMs, data, bits, rowPitch, header);
}

// Forms that give back a record prefix of `bytes` bytes.
HRESULT PullRecord(HVaskcam h, Source source, unsigned waitMs, void* data, int bits, int rowPitch, void* record,
                   size_t bytes) {
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  VaskcamFrameHeader header{};
  const HRESULT hr = Fetch(h, source, waitMs, data, bits, rowPitch, record ? &header : nullptr);
  if (hr >= 0 && record) std::memcpy(record, &header, bytes);
  return hr;
}

// Forms that give back width and height.
HRESULT PullSize(HVaskcam h, Source source, void* data, int bits, int rowPitch, unsigned* width, unsigned* height) {
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  VaskcamFrameHeader header{};
  const HRESULT hr = Fetch(h, source, 0, data, bits, rowPitch, &header);
  if (hr >= 0) {
    if (width) *width = header.width;
    if (height) *height = header.height;
  }
  return hr;
}

}  // namespace

extern "C" {

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_PullImage(HVaskcam h, void* data, int bits, unsigned* width,
                                                               unsigned* height) {
  BCAM_API_LOG("Api_PullImage", "%p, %p, %d, %p, %p", h, (data, bits, width, height));
  return PullSize(h, Source::Video, data, bits, 0, width, height);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_PullStillImage(HVaskcam h, void* data, int bits, unsigned* width,
                                                                    unsigned* height) {
  BCAM_API_LOG("Api_PullStillImage", "%p, %p, %d, %p, %p", h, (data, bits, width, height));
  return PullSize(h, Source::Still, data, bits, 0, width, height);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_PullImageWithRowPitch(HVaskcam h, void* data, int bits,
                                                                           int rowPitch, unsigned* width,
                                                                           unsigned* height) {
  BCAM_API_LOG("Api_PullImageWithRowPitch", "%p, %p, %d, %d, %p, %p", h, (data, bits, rowPitch, width, height));
  return PullSize(h, Source::Video, data, bits, rowPitch, width, height);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_PullStillImageWithRowPitch(HVaskcam h, void* data, int bits,
                                                                                int rowPitch, unsigned* width,
                                                                                unsigned* height) {
  BCAM_API_LOG("Api_PullStillImageWithRowPitch", "%p, %p, %d, %d, %p, %p", h, (data, bits, rowPitch, width, height));
  return PullSize(h, Source::Still, data, bits, rowPitch, width, height);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_PullImageV2(HVaskcam h, void* data, int bits,
                                                                 VaskcamFrameInfoV2* info) {
  BCAM_API_LOG("Api_PullImageV2", "%p, %p, %d, %p", h, (data, bits, info));
  return PullRecord(h, Source::Video, 0, data, bits, 0, info, sizeof *info);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_PullStillImageV2(HVaskcam h, void* data, int bits,
                                                                      VaskcamFrameInfoV2* info) {
  BCAM_API_LOG("Api_PullStillImageV2", "%p, %p, %d, %p", h, (data, bits, info));
  return PullRecord(h, Source::Still, 0, data, bits, 0, info, sizeof *info);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_PullImageWithRowPitchV2(HVaskcam h, void* data, int bits,
                                                                             int rowPitch, VaskcamFrameInfoV2* info) {
  BCAM_API_LOG("Api_PullImageWithRowPitchV2", "%p, %p, %d, %d, %p", h, (data, bits, rowPitch, info));
  return PullRecord(h, Source::Video, 0, data, bits, rowPitch, info, sizeof *info);
}
BCAM_DEFINE_ALIAS(HRESULT, DllPullImageWithRowPitchV2, Brisomatcam_PullImageWithRowPitchV2,
                  (HVaskcam h, void* data, int bits, int rowPitch, VaskcamFrameInfoV2* info))

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_PullStillImageWithRowPitchV2(HVaskcam h, void* data, int bits,
                                                                                  int rowPitch,
                                                                                  VaskcamFrameInfoV2* info) {
  BCAM_API_LOG("Api_PullStillImageWithRowPitchV2", "%p, %p, %d, %d, %p", h, (data, bits, rowPitch, info));
  return PullRecord(h, Source::Still, 0, data, bits, rowPitch, info, sizeof *info);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_PullImageV3(HVaskcam h, void* data, int still, int bits,
                                                                 int rowPitch, VaskcamFrameInfoV3* info) {
  BCAM_API_LOG("Api_PullImageV3", "%p, %p, %d, %d, %d, %p", h, (data, still, bits, rowPitch, info));
  return PullRecord(h, StillOrVideo(still), 0, data, bits, rowPitch, info, sizeof *info);
}
BCAM_DEFINE_ALIAS(HRESULT, DllPullImageV3, Brisomatcam_PullImageV3,
                  (HVaskcam h, void* data, int still, int bits, int rowPitch, VaskcamFrameInfoV3* info))

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_WaitImageV3(HVaskcam h, unsigned waitMs, void* data, int still,
                                                                 int bits, int rowPitch, VaskcamFrameInfoV3* info) {
  BCAM_API_LOG("Api_WaitImageV3", "%p, %u, %p, %d, %d, %d, %p", h, (waitMs, data, still, bits, rowPitch, info));
  return PullRecord(h, StillOrVideo(still), waitMs, data, bits, rowPitch, info, sizeof *info);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_PullImageV4(HVaskcam h, void* data, int still, int bits,
                                                                 int rowPitch, VaskcamFrameInfoV4* info) {
  BCAM_API_LOG("Api_PullImageV4", "%p, %p, %d, %d, %d, %p", h, (data, still, bits, rowPitch, info));
  return PullRecord(h, StillOrVideo(still), 0, data, bits, rowPitch, info, sizeof *info);
}
BCAM_DEFINE_ALIAS(HRESULT, DllPullImageV4, Brisomatcam_PullImageV4,
                  (HVaskcam h, void* data, int still, int bits, int rowPitch, VaskcamFrameInfoV4* info))

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_WaitImageV4(HVaskcam h, unsigned waitMs, void* data, int still,
                                                                 int bits, int rowPitch, VaskcamFrameInfoV4* info) {
  BCAM_API_LOG("Api_WaitImageV4", "%p, %u, %p, %d, %d, %d, %p", h, (waitMs, data, still, bits, rowPitch, info));
  return PullRecord(h, StillOrVideo(still), waitMs, data, bits, rowPitch, info, sizeof *info);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_TriggerSync(HVaskcam h, unsigned waitMs, void* data, int bits,
                                                                 int rowPitch, VaskcamFrameInfoV3* info) {
  BCAM_API_LOG("Api_TriggerSync", "%p, %u, %p, %d, %d, %p", h, (waitMs, data, bits, rowPitch, info));
  return PullRecord(h, Source::TriggerSync, waitMs, data, bits, rowPitch, info, sizeof *info);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_TriggerSyncV4(HVaskcam h, unsigned waitMs, void* data, int bits,
                                                                   int rowPitch, VaskcamFrameInfoV4* info) {
  BCAM_API_LOG("Api_TriggerSyncV4", "%p, %u, %p, %d, %d, %p", h, (waitMs, data, bits, rowPitch, info));
  return PullRecord(h, Source::TriggerSync, waitMs, data, bits, rowPitch, info, sizeof *info);
}

// The whole header goes to the camera object directly.
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllPullImageExt(HVaskcam h, void* data, int still, int bits, int rowPitch,
                                                         VaskcamFrameHeader* header) {
  BCAM_API_LOG("DllPullImageExt", "%p, %p, %d, %d, %d, %p", h, (data, still, bits, rowPitch, header));
  if (!h || (!data && !header)) return BRISOMATCAM_E_INVALIDARG;
  return Fetch(h, StillOrVideo(still), 0, data, bits, rowPitch, header);
}

}  // extern "C"
