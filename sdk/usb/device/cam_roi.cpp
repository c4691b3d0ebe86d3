// Multi-ROI geometry shared by the back-ends: the combined read-out rectangle
// of a region list and the split of a region grid into column and row spans.
#include <cstdint>
#include <limits>

#include "foundation/log/log.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

constexpr const char* kCalcName = "CalcRoiN";
constexpr const char* kGridName = "GenTLRoiN";

// One axis of a rectangle: the (start, end) pair the checks look at.
struct Extent {
  int32_t start;
  int32_t end;
};
using AxisOf = Extent (*)(const CamRect&);
Extent Horizontal(const CamRect& r) { return {r.left, r.right}; }
Extent Vertical(const CamRect& r) { return {r.top, r.bottom}; }

bool SameExtent(Extent a, Extent b) { return a.start == b.start && a.end == b.end; }

// Divisibility on the unsigned values, as the devices count them.
bool Divides(int32_t value, uint32_t unit) { return static_cast<uint32_t>(value) % unit == 0; }

// One axis of the combined rectangle: region 0's extent when every region
// shares it, else the sum of the sizes added to *end (the start keeps the
// caller's value).
HRESULT CombineAxis(const CamRect* regions, uint32_t count, AxisOf axis, uint32_t offsetUnit, uint32_t sizeUnit,
                    int32_t* start, int32_t* end) {
  const Extent first = axis(regions[0]);
  bool same = true;
  for (uint32_t j = 1; j < count && same; ++j) same = SameExtent(axis(regions[j]), first);
  if (same) {
    *start = first.start;
    *end = first.end;
    return BRISOMATCAM_S_OK;
  }
  int64_t sum = *end;
  for (uint32_t j = 0; j < count; ++j) {
    const Extent e = axis(regions[j]);
    const int32_t size = static_cast<int32_t>(static_cast<uint32_t>(e.end) - static_cast<uint32_t>(e.start));
    if (!Divides(e.start, offsetUnit) || !Divides(e.end, offsetUnit) || !Divides(size, sizeUnit)) {
      BCAM_LOG_ERROR(kCalcName, "divide, %u, %u", offsetUnit, sizeUnit);
      return BRISOMATCAM_E_INVALIDARG;
    }
    for (uint32_t k = 0; k < j; ++k) {
      const Extent o = axis(regions[k]);
      if (o.end > e.start && o.start < e.end) {
        BCAM_LOG_ERROR(kCalcName, "overlap");
        return BRISOMATCAM_E_INVALIDARG;
      }
    }
    sum += int64_t{e.end} - e.start;
  }
  if (sum > std::numeric_limits<int32_t>::max()) {
    BCAM_LOG_ERROR(kCalcName, "too large");
    return BRISOMATCAM_E_INVALIDARG;
  }
  *end = static_cast<int32_t>(sum);
  return BRISOMATCAM_S_OK;
}

}  // namespace

HRESULT Cam::WriteRoiState() {
  if (roiList.empty()) return bWriteRoi(roiDevice);
  return bWriteRoiN(roiList.data(), static_cast<uint32_t>(roiList.size()), &roiDevice);
}

HRESULT Cam::CalcRoiN(CamRect* combined, const CamRect* regions, uint32_t count, uint32_t xUnit, uint32_t yUnit,
                      uint32_t widthUnit, uint32_t heightUnit) {
  if (count == 0) return BRISOMATCAM_S_OK;
  if (!combined || !regions) {
    BCAM_LOG_ERROR(kCalcName, "null");
    return BRISOMATCAM_E_INVALIDARG;
  }
  // A network camera may describe an alignment of 0: it aligns nothing.
  const auto unit = [](uint32_t u) { return u ? u : 1u; };
  // Sizes are summed below: an empty or inverted region would shrink the sum.
  for (uint32_t j = 0; j < count; ++j) {
    if (regions[j].right <= regions[j].left || regions[j].bottom <= regions[j].top) {
      BCAM_LOG_ERROR(kCalcName, "empty, %u", j);
      return BRISOMATCAM_E_INVALIDARG;
    }
  }
  CamRect r = *combined;
  HRESULT hr = CombineAxis(regions, count, Horizontal, unit(xUnit), unit(widthUnit), &r.left, &r.right);
  if (hr < 0) return hr;
  hr = CombineAxis(regions, count, Vertical, unit(yUnit), unit(heightUnit), &r.top, &r.bottom);
  if (hr < 0) return hr;
  *combined = r;
  BCAM_LOG_DEBUG(kCalcName, "ok, real = [%d, %d, %d, %d]", r.left, r.top, r.right, r.bottom);
  return BRISOMATCAM_S_OK;
}

HRESULT Cam::GenTLRoiN(const CamRect* regions, uint32_t count, std::vector<CamSpan>& columns,
                       std::vector<CamSpan>& rows) {
  columns.clear();
  rows.clear();
  if (count == 0) return BRISOMATCAM_S_OK;
  if (!regions) return BRISOMATCAM_E_INVALIDARG;
  const CamRect& first = regions[0];
  std::vector<CamSpan> cols{{first.left, first.right}};
  for (uint32_t i = 1; i < count; ++i) {
    if (regions[i].top != first.top && regions[i].bottom != first.bottom) break;
    cols.push_back({regions[i].left, regions[i].right});
  }
  const uint32_t n = static_cast<uint32_t>(cols.size());
  if (count % n != 0) return BRISOMATCAM_E_INVALIDARG;
  std::vector<CamSpan> rws;
  for (uint32_t i = 0; i < count; i += n) rws.push_back({regions[i].top, regions[i].bottom});
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t row = i / n;
    const uint32_t col = i % n;
    const CamRect& r = regions[i];
    if (row >= 1 && (r.left != regions[col].left || r.right != regions[col].right)) {
      BCAM_LOG_ERROR(kGridName, "row mismatch");
      return BRISOMATCAM_E_INVALIDARG;
    }
    const CamRect& head = regions[row * n];
    if (col >= 1 && (r.top != head.top || r.bottom != head.bottom)) {
      BCAM_LOG_ERROR(kGridName, "col mismatch");
      return BRISOMATCAM_E_INVALIDARG;
    }
  }
  columns = std::move(cols);
  rows = std::move(rws);
  BCAM_LOG_DEBUG(kGridName, "ok, row = %u, col = %u", n, static_cast<uint32_t>(rows.size()));
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
