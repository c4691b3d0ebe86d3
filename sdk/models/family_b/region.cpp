#include "models/family_b/region.h"

#include "foundation/log/log.h"

namespace bcam {

namespace {

// Toward zero, and away from it for a positive edge (a negative edge is
// refused later anyway).
int32_t RegionDown(int32_t v, int32_t step) { return step <= 1 ? v : v / step * step; }
int32_t RegionUp(int32_t v, int32_t step) {
  return step <= 1 || v % step == 0 || v < 0 ? RegionDown(v, step) : RegionDown(v, step) + step;
}

// Widens [a, b) of a side of `full` to `least` as the rule moves the edges.
void RegionWiden(int32_t& a, int32_t& b, int32_t least, int32_t full) {
  if (b - a >= least) return;
  if (a < full - b)
    b = a + least;
  else
    a = b - least;
}

}  // namespace

CamRect AdjustRegion(const CamRect* requested, const RegionRule& rule) {
  const CamRect full{0, 0, rule.fullWidth, rule.fullHeight};
  if (requested == nullptr) return full;
  CamRect r = *requested;
  r.left = RegionDown(r.left, rule.stepX);
  r.right = RegionUp(r.right, rule.stepX);
  r.top = RegionDown(r.top, rule.stepY);
  r.bottom = RegionUp(r.bottom, rule.stepY);
  if (!rule.widen) return r;
  if (r == CamRect{}) return full;
  RegionWiden(r.left, r.right, rule.minWidth, rule.fullWidth);
  RegionWiden(r.top, r.bottom, rule.minHeight, rule.fullHeight);
  return r;
}

bool RegionWindow(const CamRect& requested, int32_t fullWidth, int32_t fullHeight, CamRect& out, const char* op) {
  out = requested == CamRect{} ? CamRect{0, 0, fullWidth, fullHeight} : requested;
  if (out.left < 0 || out.top < 0 || out.right <= out.left || out.bottom <= out.top || out.right > fullWidth ||
      out.bottom > fullHeight) {
    BCAM_LOG_ERROR(op, "refused, %d, %d, %d, %d", requested.left, requested.top, requested.right, requested.bottom);
    return false;
  }
  return true;
}

}  // namespace bcam
