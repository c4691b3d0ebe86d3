// Pixel-format changes of the parameter layer: a change asked by the option
// set, the follow-up of a preset, the choice at stream start when the
// current format is excluded at the resolution, and the per-resolution
// usability and byte-count rules.
#include <cstdio>

#include "camera/object/pl_base.h"
#include "camera/object/pl_base_constants.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

uint32_t RoundUp16(uint32_t v) { return (v + 15u) & ~15u; }

}  // namespace

uint32_t PlBase::CalcFrameBytes(const FrontBuffer* b, uint32_t width, uint32_t height) {
  uint32_t area = width * height;
  if (b->sensorFlag) area = uint32_t(b->sensor.right - b->sensor.left) * uint32_t(b->sensor.bottom - b->sensor.top);
  const uint8_t f = b->pixelFormat;
  uint32_t bytes;
  if (f == kYuv444 || f == kRgb888)
    bytes = 3 * area;
  else if (f == kRaw12Pack)
    bytes = RoundUp16((3 * area + 1) / 2);
  else if (f == kRaw10Pack)
    bytes = RoundUp16((10 * area + 7) / 8);
  else if (PixelFormatDepth(f) > 8 || f == kUyvy || f == kVuyy)
    bytes = 2 * area;
  else
    bytes = area;
  // The device's trailer follows the samples.
  return bytes + b->trailerLength;
}

bool PlBase::IsFormatUsable(uint8_t format, uint8_t resolution) const {
  if (device == nullptr) return true;
  CamFormatList excluded{};
  excluded.count = 0;
  device->GetExcludedFormats(resolution, &excluded);
  for (uint16_t i = 0; i < (excluded.count & 0x7FFF) && i < 8; ++i)
    if (excluded.code[i] == format) return false;
  return true;
}

bool PlBase::DeviceExcludesFormats() const {
  if (device == nullptr) return false;
  for (uint8_t r = 0; r < model->preview && r < 16; ++r) {
    CamFormatList excluded{};
    excluded.count = 0;
    device->GetExcludedFormats(r, &excluded);
    if ((excluded.count & 0x7FFF) != 0) return true;
  }
  return false;
}

uint8_t PlBase::ValidDefaultFormat() const {
  const uint8_t d = Row().default_pixel_format;
  if (d < kPixelFormatCount && formatOffered[d]) return d;
  for (uint8_t code = 0; code < kPixelFormatCount; ++code)
    if (formatOffered[code]) return code;
  return 0;
}

bool PlBase::IsHighBitFormat() const { return Row().max_bit_depth > 8 && PixelFormatDepth(pixelFormat) > 8; }

void PlBase::PutPixelFormat(uint8_t f, bool started) {
  BCAM_LOG_DEBUG("PutPixelFormat", "newformat = %hhu(%s)", f, PixelFormatName(f));
  if (f >= kPixelFormatCount || !formatOffered[f] || f == pixelFormat) return;
  if (formatCount < 2) return;
  const uint8_t previous = pixelFormat;
  SwitchPipeline(f, false, started);
  if (!started && (model->flag & MODEL_FLAGS_GRABBER) == 0) return;
  if (device != nullptr) {
    if (formatCount == 2)
      device->bSetHighDepth(PixelFormatDepth(f) > 8 ? 1 : 0);
    else
      device->bSetFormatMode(previous);
  }
  ApplyBlackLevel();
}

void PlBase::PresetPixelFormat(uint8_t old) {
  BCAM_LOG_DEBUG("PresetPixelFormat", "oldformat = %hhu(%s)", old, PixelFormatName(old));
  const uint8_t c = pixelFormat;
  const bool deep = PixelFormatDepth(c) > 8;
  if (formatCount == 2) {
    if ((pipeline8 != nullptr && deep) || (pipeline16 != nullptr && !deep)) {
      SwitchPipeline(c, true, true);
      if (device != nullptr) device->bSetHighDepth(deep ? 1 : 0);
      ApplyBlackLevel();
    }
  } else if (formatCount >= 3) {
    if (c < kPixelFormatCount && formatOffered[c]) {
      SwitchPipeline(c, true, true);
      if (device != nullptr) device->bSetFormatMode(old);
      ApplyBlackLevel();
    }
  }
}

void PlBase::EpfPixelFormat(uint32_t r) {
  BCAM_LOG_DEBUG("EpfPixelFormat", "res = %u", r);
  const uint8_t d = ValidDefaultFormat();
  char key[32];
  std::snprintf(key, sizeof key, "PixelFormat%u", r);
  uint8_t f = store != nullptr ? store->GetU8(key, d, 0, kMaxFormatCode) : d;
  if (!formatOffered[f] || !IsFormatUsable(f, uint8_t(r))) f = d;
  pixelFormat = f;
  BCAM_LOG_DEBUG("EpfPixelFormat", "res = %u, pixelformat = %s", r, PixelFormatName(f));
}

}  // namespace bcam
