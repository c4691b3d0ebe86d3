#include "gige/camera/rules.h"

#include <algorithm>

#include "foundation/models/flags.h"
#include "gige/wire/stream_wire.h"

namespace bcam {

namespace {

constexpr uint64_t Bit(unsigned b) { return uint64_t{1} << b; }

// A capability and the paras whose listing sets it.
struct ParaCap {
  uint64_t cap;
  uint32_t para[3];
};

// clang-format off
// One row per capability; unused para slots are 0 (para 0 is never a
// capability's para).
constexpr ParaCap kParaCaps[] = {
    {0x8, {20}}, {0x10, {72}}, {0x20, {21}}, {0x80, {24}}, {0x100, {26}},
    {0x200, {8272, 8273, 8275}}, {0x400, {23}}, {0x1000, {67}}, {0x2000, {71}},
    {0x4000, {54, 55, 56}}, {0x80000, {73}}, {0x100000, {81}}, {0x800000, {84}},
    {0x1000000, {85}}, {0x2000000, {86}}, {0x4000000, {87}}, {0x8000000, {88}},
    {0x40800000, {89}}, {0x100000000, {94}}, {0x200000000, {98}}, {0x400000000, {100}},
};
// Capabilities taken from bits of `flags2`.
constexpr struct { uint64_t cap; unsigned bit; } kFlags2Caps[] = {
    {0x4, 1}, {0x40, 4}, {0x10000, 6}, {0x20000, 2}, {0x40000, 5},
};
// clang-format on

// The entry of a per-format list for the current format.
uint32_t Pick(const std::vector<uint32_t>& list, const GigeDescription& d, const GigeTimingState& s) {
  if (list.empty()) return 0;
  if (list.size() == 1) return list[0];
  if (list.size() == d.pixfmts.size()) {
    const auto it = std::find(d.pixfmts.begin(), d.pixfmts.end(), s.pixfmt);
    if (it != d.pixfmts.end()) return list[size_t(it - d.pixfmts.begin())];
  }
  if (s.maxBitDepth > 8 && GigeFormatIsDeep(s.pixfmt)) return list[1];
  return list[0];
}

const GigeModeDesc* LowNoiseMode(const GigeResDesc& r, const GigeTimingState& s) {
  if (!s.lowNoise) return nullptr;
  for (const GigeModeDesc& m : r.modes)
    if (m.name == "LN") return &m;
  return nullptr;
}

}  // namespace

uint64_t GigeCaps(const GigeDescription& d, uint64_t modelFlags) {
  uint64_t caps = 0;
  if (d.ioctrol != 0) caps |= 0x2 | 0x20000000;
  // The core reads 0x10000000 as the sequencer and then writes its entry 0
  // with every exposure and gain: only a camera with a sequencer gets it,
  // or each of those writes would fail on the sequencer's gate.
  if (d.ioctrol != 0 && GigeListed(d, 8276)) caps |= 0x10000000;
  for (const auto& f : kFlags2Caps)
    if (d.flags2 & (1u << f.bit)) caps |= f.cap;
  if (modelFlags & MODEL_FLAG_GHOPTO) caps |= 0x10000;
  for (const ParaCap& p : kParaCaps)
    for (uint32_t id : p.para)
      if (id != 0 && GigeListed(d, id)) caps |= p.cap;
  return caps;
}

bool GigeFormatIsDeep(uint8_t pixfmt) { return GigePixelFormatBits(pixfmt) > 8; }

uint32_t GigeSensorClock(const GigeDescription& d, const GigeTimingState& s) {
  if (s.overclock != 0 && !d.auxlist3.empty()) return d.auxlist3[std::min<size_t>(s.overclock, d.auxlist3.size()) - 1];
  return d.sensorclock;
}

uint32_t GigeMinLineTime(const GigeDescription& d, const GigeTimingState& s) {
  if (s.res >= d.res.size()) return 0;
  const GigeResDesc& r = d.res[s.res];
  const GigeModeDesc* ln = LowNoiseMode(r, s);
  const std::vector<uint32_t>& hmin = ln != nullptr ? ln->hmin : r.hmin;
  const std::vector<uint32_t>& resaux = ln != nullptr ? ln->maxfps : r.resaux;
  const uint32_t h0 = Pick(hmin, d, s);
  if (resaux.empty()) return h0;
  const uint64_t w = s.roiWidth != 0 ? s.roiWidth : r.width;
  const uint64_t t = r.linelen != 0 ? uint64_t(r.linelen) : (uint64_t(d.vminmargin) + r.height) * r.width;
  const uint32_t fps = Pick(resaux, d, s);
  // T x fps can pass 64 bits only with absurd data: such a camera keeps H0.
  if (fps != 0 && t > UINT64_MAX / fps) return h0;
  const uint64_t k = t * fps;
  if (k == 0) return h0;
  const uint64_t clock = GigeSensorClock(d, s);
  const uint64_t v = (w * clock + k / 2) / k;
  return v < (uint64_t{1} << 32) ? std::max<uint32_t>(h0, uint32_t(v)) : h0;
}

uint32_t GigeMaxFrameRate(const GigeDescription& d, const GigeTimingState& s) {
  if (s.res >= d.res.size()) return 0;
  const GigeResDesc& r = d.res[s.res];
  const uint64_t v = uint64_t(r.lines != 0 ? r.lines : (s.roiHeight != 0 ? s.roiHeight : r.height)) + d.vminmargin;
  const uint32_t p = std::clamp<uint32_t>(s.bandwidth, 1, 100);
  uint64_t h = std::min<uint64_t>(uint64_t(GigeMinLineTime(d, s)) * 100 / p, 0xfffe);
  h = (h + 1) & ~uint64_t(1);
  if (v == 0 || h == 0) return 0;
  return uint32_t(GigeSensorClock(d, s) / (v * h));
}

uint32_t GigeMinFrameRate(const GigeDescription& d, const GigeTimingState& s) {
  if (s.res >= d.res.size()) return 0;
  const GigeResDesc& r = d.res[s.res];
  size_t i = s.maxBitDepth >= 9 && GigeFormatIsDeep(s.pixfmt) ? 1 : 0;
  if (i >= r.hmin.size()) i = 0;
  const uint64_t denominator = r.hmin.empty() ? 0 : uint64_t(r.hmin[i]) * d.vminmax;
  if (denominator == 0) return 0;
  return uint32_t(GigeSensorClock(d, s) / denominator + 1);
}

GigeRect GigeAlignRoi(const GigeDescription& d, GigeRect r, uint32_t width, uint32_t height) {
  if ((d.flags & Bit(3)) == 0) return GigeRect{};
  auto down = [](int32_t v, uint32_t step) { return step > 2 ? int32_t(v / int32_t(step) * int32_t(step)) : v; };
  auto up = [](int32_t v, uint32_t step) { return step > 2 ? int32_t((int64_t(v) + step - 1) / step * step) : v; };
  r.left = down(r.left, d.roifactor[0]);
  r.top = down(r.top, d.roifactor[1]);
  r.right = up(r.right, d.roifactor[2]);
  r.bottom = up(r.bottom, d.roifactor[3]);
  if (r == GigeRect{}) {
    r.right = int32_t(width);
    r.bottom = int32_t(height);
  }
  auto widen = [](int32_t& low, int32_t& high, uint32_t minimum, uint32_t size) {
    if (minimum <= 2 || int64_t(high) - low >= int64_t(minimum)) return;
    if (int64_t(size) - high > low)
      high = low + int32_t(minimum);
    else
      low = high - int32_t(minimum);
  };
  widen(r.left, r.right, d.roimin[0], width);
  widen(r.top, r.bottom, d.roimin[1], height);
  return r;
}

GigeRoiSteps GigeMultiRoiSteps(const GigeDescription& d) {
  if (d.auxlist1.size() != 5) return GigeRoiSteps{};
  return GigeRoiSteps{d.auxlist1[1], d.auxlist1[2], d.auxlist1[3], d.auxlist1[4]};
}

uint32_t GigeWaitPercent(int32_t override, uint8_t triggerMode, bool realTime, uint32_t globalPercent) {
  if (override >= 0 && override <= 100) return uint32_t(override);
  if (triggerMode != 0) return 100;
  return realTime ? 0 : globalPercent;
}

uint32_t GigeBinned(uint32_t size, uint8_t factor) {
  if (factor <= 1) return size;
  return size / factor & ~1u;
}

}  // namespace bcam
