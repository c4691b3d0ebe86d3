// The parameter layer and a camera's own image processor: the reference
// rectangles mapped into the device's window and sent to the cameras that
// measure in hardware, and the processing tables every stream start gives
// an ISP camera (neutral ones for what it shall not do itself, the
// pipeline's own for what it shall).
//
// Device answers are not looked at: a refused table is sent again at the
// next start.
#include <cstring>
#include <mutex>
#include <vector>

#include "camera/object/pl_base.h"
#include "camera/object/pl_base_constants.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "pipeline/core/pipeline.h"
#include "pipeline/colour/balance.h"
#include "pipeline/colour/tone.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

enum : int { kAe = 0, kAwb = 1, kAbb = 2 };
constexpr uint64_t kPackedFormats = MODEL_FLAG_RAW12PACK | MODEL_FLAG_RAW10PACK;
constexpr double kFixedOne = 16384.0;  // the pipeline's matrix: 14 fraction bits

// The pipeline's ISP callbacks once the tables are neutral: the matrix from
// its published coefficients, then its tone table and white balance.
template <class T>
void RefreshFromPipeline(Pipeline<T>* p) {
  const PlTableSet<T> set = p->tables.Snapshot();
  if (set.colour != nullptr && p->callbacks.hwMatrix) {
    double m[9];
    for (int i = 0; i < 9; ++i) m[i] = set.colour->k[i] / kFixedOne;
    p->callbacks.hwMatrix(m);
  }
  PL_RebuildLut(p);
  PL_UpdateWbLut(*p);
}

}  // namespace

uint8_t PlBase::IspToneDepth() const {
  const ModelRow& row = Row();
  return row.lut_depth != 0 ? row.lut_depth : row.max_bit_depth;
}

void PlBase::SendAuxRect(int which) {
  if (device == nullptr) return;
  if (which == kAbb && (device->GetCaps() & CAM_CAP_BLACK_BALANCE_RECT) == 0) return;
  const bool packed = (model->flag & kPackedFormats) != 0;
  const bool send = hardwareStatistics != 0 || (which == kAe && deviceReady != 0 && packed);
  if (!send) return;
  CamRect r;
  if (GetAuxRect(which, &r) < 0) return;
  uint32_t w, h;
  CurrentFrameSize(w, h);
  const int32_t H = int32_t(h);
  CamRect win = device->roi;
  if (win == CamRect{}) win = CamRect{0, 0, int32_t(w), H};
  if (upsideDown) win = CamRect{win.left, H - win.bottom, win.right, H - win.top};
  if (r.left < win.left || r.right > win.right || r.top < win.top || r.bottom > win.bottom) {
    BCAM_LOG_DEBUG("SendAuxRect", "%d outside, %d, %d, %d, %d", which, r.left, r.top, r.right, r.bottom);
    return;
  }
  const uint16_t x = uint16_t(r.left - win.left), width = uint16_t(r.right - r.left);
  const uint16_t y = uint16_t(win.bottom - r.bottom), height = uint16_t(r.bottom - r.top);
  if (which == kAe)
    device->bIspSetAERect(x, width, y, height);
  else if (which == kAwb)
    device->bIspSetAWBRect(x, width, y, height);
  else
    device->bIspSetABBRect(x, width, y, height);
}

void PlBase::SendAERect() { SendAuxRect(kAe); }
void PlBase::SendAWBRect() { SendAuxRect(kAwb); }
void PlBase::SendABBRect() { SendAuxRect(kAbb); }

void PlBase::SendAuxRects() {
  const uint64_t flags = model->flag;
  if (flags & MODEL_FLAG_ISP) {
    SendAERect();
    if (flags & MODEL_FLAG_MONO) return;
    SendAWBRect();
    SendABBRect();
  } else if (flags & kPackedFormats) {
    SendAERect();
  }
}

void PlBase::SendIspGamma(const void* table) {
  if (!hardwareStatistics || device == nullptr) return;
  if (device->GetCaps() & CAM_CAP_HOST_TONE_TABLE) return;
  device->bIspSetGamma(table, IspToneDepth());
}

void PlBase::SetupIsp() {
  if (!(model->flag & MODEL_FLAG_ISP) || device == nullptr) return;
  const bool forbid = !IspAllowed();
  const DllSettings& g = Settings();
  const bool hw = hardwareStatistics != 0;
  if ((forbid || !g.IspWB) && hw) {
    const int32_t gains[3] = {256, 256, 256};
    device->bIspSetWB(gains);
  }
  if (forbid && hw) {
    const uint16_t offsets[3] = {0, 0, 0};
    device->bIspSetBB(offsets);
  }
  if ((forbid || !g.IspMatrix) && hw) device->bIspSetMatrix(kIdentityMatrix);
  if ((device->GetCaps() & CAM_CAP_HOST_TONE_TABLE) == 0 && (forbid || !g.IspGamma)) {
    const uint8_t d = IspToneDepth();
    if (d <= 8) {
      std::vector<uint8_t> table(256);
      for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i);
      SendIspGamma(table.data());
    } else if (d <= 16) {
      std::vector<uint16_t> table(size_t(1) << d);
      for (size_t i = 0; i < table.size(); ++i) table[i] = uint16_t(i);
      SendIspGamma(table.data());
    }
  }
  if (pipeline8 != nullptr)
    RefreshFromPipeline(pipeline8);
  else if (pipeline16 != nullptr)
    RefreshFromPipeline(pipeline16);
}

}  // namespace bcam
