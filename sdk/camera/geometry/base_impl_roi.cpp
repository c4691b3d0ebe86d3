// The region of interest of the camera object: one rectangle (put_Roi) or a
// list of them on devices that read several regions (put_RoiN), checked
// against the current frame, saved per geometry in the configuration store
// and handed to the device, which works out the window it reads. A running
// stream is restarted around the change, so buffers and corrections follow
// the new geometry without a reopen.
#include <cstdint>
#include <vector>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/options/restart.h"
#include "camera/geometry/roi_keys.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

constexpr const char* kPutRoi = "put_Roi";
constexpr const char* kPutRoiN = "put_RoiN";
constexpr unsigned kRoiMinimum = 8;  // smallest width and height of a region

// The rectangle of (x, y, w, h) in the stored orientation: bottom-up output
// keeps rows mirrored against the full height.
CamRect Stored(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t fullHeight, bool bottomUp) {
  CamRect r{int32_t(x), int32_t(y), int32_t(x + w), int32_t(y + h)};
  if (bottomUp) {
    r.top = int32_t(fullHeight - (y + h));
    r.bottom = int32_t(fullHeight - y);
  }
  return r;
}

}  // namespace

// The device takes the new region while no frame is read: the stream is
// stopped around it and the correction tables of the old geometry go. A
// grabber camera that is not streaming gets the region at once; other
// cameras at their next start.
HRESULT BaseImpl::ApplyRoi(const char* name, const std::function<void(Cam&)>& store) {
  return RestartAround(*this, name, nullptr, [&] {
    store(*device_);
    device_->roiPending = 1;
    layer_->SetFfcStatus(-1);
    layer_->SetDfcStatus(-1);
    layer_->SetFpncStatus(-1);
    // Stopped for the change, a started camera stays marked started.
    if ((model_->flag & MODEL_FLAGS_GRABBER) != 0 && started.load() == 0) {
      device_->roiPending = 0;
      device_->WriteRoiState();
    }
  });
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_Roi(unsigned x, unsigned y, unsigned width, unsigned height) {  // 80
  if (((x | y | width | height) & 1) != 0) {
    BCAM_LOG_ERROR(kPutRoi, "%u, %u, %u, %u, odd number", x, y, width, height);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if ((width == 0) != (height == 0)) {
    BCAM_LOG_ERROR(kPutRoi, "%u, %u, %u, %u, bad width or height", x, y, width, height);
    return BRISOMATCAM_E_INVALIDARG;
  }
  // The geometry read here is the one a start leaves (a start rewrites it).
  auto hold = RestartHold();
  uint32_t W, H;
  FrameSize(W, H);
  const bool clear = x == 0 && y == 0 && width == 0 && height == 0;
  // x < W and y < H first: the sums below cannot wrap then.
  if (!clear && (width < kRoiMinimum || height < kRoiMinimum || x >= W || y >= H || width > W || height > H ||
                 x + width > W || y + height > H)) {
    BCAM_LOG_ERROR(kPutRoi, "%u, %u, %u, %u, overflow", x, y, width, height);
    return BRISOMATCAM_E_INVALIDARG;
  }
  BCAM_LOG_DEBUG(kPutRoi, "%u, %u, %u, %u", x, y, width, height);
  const HRESULT wrong = CheckWrongThread();
  if (wrong < 0) return wrong;
  const bool whole = (width == W && height == H) || (width == 0 && height == 0);
  const bool sub = x != 0 || y != 0 || !whole;
  const bool store = cfg_ != nullptr && cfg_->HasTree();
  RoiKeys key(store ? device_ : nullptr, layer_->resolutionIndex);
  CamRect rect{};
  if (sub) {
    rect = Stored(x, y, width, height, H, layer_->upsideDown != 0);
    if (store) {
      cfg_->PutU32(key("roi"), layer_->resolutionIndex);
      cfg_->PutU32(key("xOffset"), x);
      cfg_->PutU32(key("xWidth"), width);
      cfg_->PutU32(key("yOffset"), y);
      cfg_->PutU32(key("yHeight"), height);
    }
  } else if (store) {
    cfg_->PutU32(key("roi"), 0xFFFFFFFFu);
  }
  if (rect == device_->roi && device_->roiList.empty()) return BRISOMATCAM_S_FALSE;
  if (hold.owns_lock()) hold.unlock();
  return ApplyRoi(kPutRoi, [&](Cam& d) {
    d.roi = rect;
    d.bAdjustRoi(&d.roiDevice, &rect);
    d.roiList.clear();
    d.columnList.clear();
    d.rowList.clear();
  });
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_Roi(unsigned* x, unsigned* y, unsigned* width, unsigned* height) {  // 81
  uint32_t W, H;
  FrameSize(W, H);
  const CamRect r = device_->roi;
  uint32_t rx = 0, ry = 0, rw = W, rh = H;
  if (!(r == CamRect{})) {
    rx = uint32_t(r.left);
    ry = layer_->upsideDown ? H - uint32_t(r.bottom) : uint32_t(r.top);
    rw = uint32_t(r.right - r.left);
    rh = uint32_t(r.bottom - r.top);
  }
  if (x != nullptr) *x = rx;
  if (y != nullptr) *y = ry;
  if (width != nullptr) *width = rw;
  if (height != nullptr) *height = rh;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_FinalSize(int* width, int* height) {  // 134
  if (width == nullptr || height == nullptr) {
    BCAM_LOG_ERROR("get_FinalSize", "pointer");
    return BRISOMATCAM_E_POINTER;
  }
  uint32_t W, H;
  FrameSize(W, H);
  const CamRect r = device_->roi;
  uint32_t w = W, h = H;
  if (!(r == CamRect{})) {
    w = uint32_t(r.right - r.left);
    h = uint32_t(r.bottom - r.top);
    if (w >= W && h >= H) w = W, h = H;
  }
  *width = int(w);
  *height = int(h);
  return BRISOMATCAM_S_OK;
}

// slot 140
HRESULT BRISOMATCAM_CALL BaseImpl::put_RoiN(const unsigned* x, const unsigned* y, const unsigned* width,
                                            const unsigned* height, unsigned count) {
  if (count != 0 && (x == nullptr || y == nullptr || width == nullptr || height == nullptr)) {
    BCAM_LOG_ERROR(kPutRoiN, "pointer");
    return BRISOMATCAM_E_POINTER;
  }
  const uint16_t most = Row().roi_count;
  if (most == 0) {
    if (count == 0) return put_Roi(0, 0, 0, 0);
    if (count == 1) return put_Roi(x[0], y[0], width[0], height[0]);
    BCAM_LOG_ERROR(kPutRoiN, "notimpl");
    return BRISOMATCAM_E_NOTIMPL;
  }
  BCAM_LOG_DEBUG(kPutRoiN, "Num = %u", count);
  if (count > most) {
    BCAM_LOG_ERROR(kPutRoiN, "num too big, %u > %hu", count, most);
    return BRISOMATCAM_E_INVALIDARG;
  }
  auto hold = RestartHold();
  uint32_t W, H;
  FrameSize(W, H);
  std::vector<CamRect> list;
  list.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    const unsigned xi = x[i], yi = y[i], wi = width[i], hi = height[i];
    // In 64 bits: an offset near 2^32 must not wrap into the frame.
    const char* fault = wi == 0 || hi == 0      ? "bad width or height"
                        : uint64_t(xi) + wi > W ? "width overflow"
                        : uint64_t(yi) + hi > H ? "height overflow"
                                                : nullptr;
    if (fault != nullptr) {
      BCAM_LOG_ERROR(kPutRoiN, "%u = [%u, %u, %u, %u], %s", i, xi, yi, wi, hi, fault);
      return BRISOMATCAM_E_INVALIDARG;
    }
    BCAM_LOG_DEBUG(kPutRoiN, "%u = [%u, %u, %u, %u]", i, xi, yi, wi, hi);
    list.push_back(Stored(xi, yi, wi, hi, H, layer_->upsideDown != 0));
  }
  CamRect combined{};
  HRESULT hr = device_->bCalcRoiN(list.data(), count, &combined);
  if (hr < 0) {
    BCAM_LOG_ERROR(kPutRoiN, "real roi failed, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  std::vector<CamSpan> columns, rows;
  if (model_->flag & MODEL_FLAGS_GRABBER) {
    hr = Cam::GenTLRoiN(list.data(), count, columns, rows);
    if (hr < 0) return hr;
  }
  const HRESULT wrong = CheckWrongThread();
  if (wrong < 0) return wrong;
  if (device_->roi == combined && device_->roiList == list && device_->columnList == columns &&
      device_->rowList == rows)
    return BRISOMATCAM_S_FALSE;
  if (hold.owns_lock()) hold.unlock();
  return ApplyRoi(kPutRoiN, [&](Cam& d) {
    d.roi = combined;
    d.roiDevice = combined;
    d.roiList = std::move(list);
    d.columnList = std::move(columns);
    d.rowList = std::move(rows);
  });
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_RoiMode(int mode, unsigned x, unsigned y) {  // 163
  return device_->bSetRoiMode(mode, x, y);
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_RoiMode(int* mode, unsigned* x, unsigned* y) {  // 164
  return device_->GetRoiMode(mode, x, y);
}

}  // namespace bcam
