// Pixel format, binning and region writers of the feature cameras.
#include "models/feature_cam/writers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/log/log.h"
#include "tl/access/primitives.h"
#include "tl/camera/pixel_format_names.h"

namespace bcam {

namespace {

// Indexed by pixel format code through FormatBits, whose bound of 20 must follow the length of
// this table.
constexpr uint8_t kFormatBits[20] = {8, 10, 12, 14, 16, 8, 8, 8, 8, 8, 12, 8, 12, 11, 16, 16, 16, 16, 16, 10};

// The name of an enumeration node's entry of value v, or null.
const std::string* EntryOfValue(const TLNode& node, int64_t v) {
  const auto& e = node.enumeration;
  // Names and values are parallel lists, walked only as far as the shorter one. The value is
  // compared as 32 bits, so an unsigned value with its top bit set still matches the negative
  // number stored for it.
  for (size_t i = 0; i < e.entryValues.size() && i < e.entryNames.size(); ++i)
    if (e.entryValues[i] == int32_t(v)) return &e.entryNames[i];
  return nullptr;
}

// Writes an enumeration of the grabber's module, not of the camera. A null entry means the caller
// could not derive a name, and it is refused before any access.
HRESULT ModuleEnum(const FeatureTarget& t, const char* name, const char* entry) {
  if (t.module == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if (entry == nullptr) {
    BCAM_LOG_DEBUG("TLWriteEnum", "invalidarg, %s, %s", name, "");
    return BRISOMATCAM_E_INVALIDARG;
  }
  return WriteEnumEntry(t.moduleWrite, t.module, name, entry, 0);
}

// A missing node or an increment below 2 gives 1, which AlignAxis takes as no alignment.
uint32_t Step(const TLCamXml* camera, const char* name) {
  const TLNode* n = camera->FindNode(name);
  return n != nullptr && n->integer.inc > 1 ? uint32_t(n->integer.inc) : 1u;
}

// 0 stands for no minimum and makes WidenAxis leave the range alone.
uint32_t Minimum(const TLCamXml* camera, const char* name) {
  const TLNode* n = camera->FindNode(name);
  return n != nullptr && n->integer.min > 0 ? uint32_t(n->integer.min) : 0u;
}

// Rounds low down and high up, so the result still covers the requested range: with step 8, [13,
// 30) becomes [8, 32). The ends are handled as unsigned and must not be negative.
void AlignAxis(uint32_t step, int32_t& low, int32_t& high) {
  if (step <= 1) return;
  uint32_t lo = uint32_t(low), hi = uint32_t(high);
  lo -= lo % step;
  if (hi % step != 0) hi = step * (hi / step + 1);
  low = int32_t(lo);
  high = int32_t(hi);
}

// Widens [low, high) to m inside [0, size).
void WidenAxis(uint32_t m, uint32_t size, int32_t& low, int32_t& high) {
  if (m == 0 || uint32_t(high - low) >= m) return;
  // Grows away from the nearer edge. With m 64 and size 1000, [10, 30) becomes [10, 74) and [980,
  // 1000) becomes [936, 1000). The moved end is clipped to the frame, so the range stays shorter
  // than m where there is no room.
  if (uint32_t(low) < size - std::min<uint32_t>(size, uint32_t(high)))
    high = int32_t(std::min<uint32_t>(uint32_t(low) + m, size));
  else
    low = int32_t(uint32_t(high) >= m ? uint32_t(high) - m : 0u);
}

}  // namespace

FeatureFrame BinnedFrame(const Cam& cam, uint32_t width, uint32_t height) {
  FeatureFrame f;
  // A binned size is rounded down to an even number: 1936 binned by 3 is 645 and becomes 644. An
  // unbinned size is kept as it is, odd or not.
  f.width = cam.binH > 1 ? (width / cam.binH) & ~1u : width;
  f.height = cam.binV > 1 ? (height / cam.binV) & ~1u : height;
  return f;
}

FeatureSettings SettingsOf(const Cam& cam) {
  FeatureSettings s;
  s.binValue = cam.binValue;
  s.binMethod = cam.binMethod;
  s.roi = cam.roi;
  s.columns = cam.columnList;
  s.rows = cam.rowList;
  return s;
}

uint32_t FormatBits(uint8_t code) { return code < 20 ? kFormatBits[code] : 8u; }

void TapConfigurationText(uint32_t geometry, uint32_t bits, char* text, size_t size) {
  // The tap count is the product of the two highest hex digits of the geometry value. For
  // 0x42000000 that is 4 * 2 = 8 taps; at 8 bits they carry 64 bits, which is not above 64, so the
  // text is "FULL_8T8", while 10 bits give 80 and "DECA_8T10".
  const uint32_t taps = (geometry >> 28) * ((geometry >> 24) & 0xF);
  const uint32_t p = bits * taps;
  const char* kind = p > 64 ? "DECA" : p > 48 ? "FULL" : p > 24 ? "MEDIUM" : "BASE";
  std::snprintf(text, size, "%s_%uT%u", kind, taps, bits);
}

HRESULT WritePixelFormat(const FeatureTarget& t, uint8_t format, uint8_t bayer) {
  if (t.camera == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  // With fewer than two raw formats there is nothing to select. Only the PCIe path stops here; a
  // GenTL camera goes on, since its grabber may still need the settings below.
  if (!t.gentl && t.camera->rawFormats.size() < 2) return BRISOMATCAM_S_FALSE;
  const char* entry = PixelFormatEntryName(format, bayer);
  if (entry == nullptr) {
    BCAM_LOG_ERROR("WritePixelFormat", "no entry, %u, %u", unsigned(format), unsigned(bayer));
    return BRISOMATCAM_E_INVALIDARG;
  }
  // The camera is written first; the grabber's module is set to match only after this succeeded.
  HRESULT hr = t.access.put_enum("PixelFormat", entry);
  if (hr < 0 || !t.gentl) return hr;
  if (!t.activeSilicon && !t.magewell) return BRISOMATCAM_S_OK;
  const TLNode* geometry = t.camera->FindNode("DeviceTapGeometry");
  if (geometry == nullptr) return BRISOMATCAM_S_OK;
  uint32_t v = 0;
  // A geometry with a single entry can have no other value, so the device is not read for it.
  if (geometry->enumeration.entryValues.size() == 1) {
    v = uint32_t(geometry->enumeration.entryValues[0]);
  } else if ((hr = t.access.get<uint32_t>("DeviceTapGeometry", &v)) < 0) {
    return hr;
  }
  const std::string* name = EntryOfValue(*geometry, v);
  if (t.activeSilicon) return ModuleEnum(t, "DeviceTapGeometry", name != nullptr ? name->c_str() : nullptr);
  char tap[32];
  TapConfigurationText(v, FormatBits(format), tap, sizeof tap);
  if ((hr = ModuleEnum(t, "CLTapConfiguration", tap)) < 0) return hr;
  // The area name is what follows the first underscore: "Geometry_1X8_1Y" gives "1X8_1Y". Without
  // a name or an underscore a null entry is passed on, and ModuleEnum answers E_INVALIDARG.
  const size_t cut = name != nullptr ? name->find('_') : std::string::npos;
  const std::string area = cut != std::string::npos ? name->substr(cut + 1) : std::string();
  return ModuleEnum(t, "SelectAreaGeometry", cut != std::string::npos ? area.c_str() : nullptr);
}

HRESULT bWriteHwBin(const FeatureTarget& t, const FeatureSettings& cam) {
  if (t.camera == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  const auto& bins = t.camera->binNames;
  const auto& modes = t.camera->binModeNames;
  // Fewer than two names means no binning to choose; S_FALSE lets callers that test for negative
  // results carry on.
  if (bins.size() < 2) return BRISOMATCAM_S_FALSE;
  // binValue and binMethod are indexes into the description's name lists, not binning factors.
  if (cam.binValue >= bins.size()) return BRISOMATCAM_E_INVALIDARG;
  HRESULT hr = t.access.put_enum("Binning", std::string(bins[cam.binValue]).c_str());
  if (hr < 0) return hr;
  if (modes.size() > 1) {
    if (cam.binMethod >= modes.size()) return BRISOMATCAM_E_INVALIDARG;
    if ((hr = t.access.put_enum("BinningMode", std::string(modes[cam.binMethod]).c_str())) < 0) return hr;
  }
  return BRISOMATCAM_S_OK;
}

HRESULT SetHwBin(const FeatureTarget& t, const FeatureSettings& cam, FeatureFrame frame) {
  const HRESULT hr = bWriteHwBin(t, cam);
  if (hr < 0) return hr;
  if (t.gentl && t.magewell && t.camera->binNames.size() > 1 && t.module != nullptr) {
    uint32_t w = frame.width, h = frame.height;
    const CamRect& r = cam.roi;
    // The region's size replaces the frame's only if a region is set and it is smaller in at least
    // one direction, the same test WriteRoi makes.
    if (!(r == CamRect{}) && (uint32_t(r.right - r.left) < w || uint32_t(r.bottom - r.top) < h)) {
      w = uint32_t(r.right - r.left);
      h = uint32_t(r.bottom - r.top);
    }
    for (const auto& [name, value] : {std::pair{"CLPixelWidth", w}, std::pair{"CLPixelHeight", h}}) {
      const TLNode* node = t.module->FindNode(name);
      if (node == nullptr) {
        BCAM_LOG_DEBUG("TLWriteIntegral", "notimpl, %s", name);
        continue;
      }
      // The result is dropped like a missing node above: the camera is already binned, and the
      // grabber's sizes do not decide the outcome.
      WriteIntegral<int32_t>(t.moduleWrite, *node, int32_t(value), 0);
    }
  }
  return BRISOMATCAM_S_OK;
}

HRESULT WriteRoi(const FeatureTarget& t, const FeatureSettings& cam, FeatureFrame frame) {
  if (t.camera == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  const FeatureAccess& a = t.access;
  HRESULT hr = 0;
  // Span lists take precedence over the single region, but only when both directions have one.
  if (!cam.columns.empty() && !cam.rows.empty()) {
    if ((hr = a.put_integral<uint64_t>("HorizontalMultiROINumber", cam.columns.size())) < 0) return hr;
    if ((hr = a.put_integral<uint64_t>("VerticalMultiROINumber", cam.rows.size())) < 0) return hr;
    const uint32_t inc = t.camera->multiRoiInc;
    const auto spans = [&](const auto& list, const char* offset, const char* size) {
      for (size_t i = 0; i < list.size(); ++i) {
        // Each span has its own place, multiRoiInc apart: with an increment of 4, span 2 is
        // written at 8. The end is exclusive, so 100 to 164 is a width of 64.
        const uint32_t at = uint32_t(i) * inc;
        HRESULT r = a.put_integral<uint32_t>(offset, uint32_t(list[i].start), at);
        if (r >= 0) r = a.put_integral<uint32_t>(size, uint32_t(list[i].end - list[i].start), at);
        if (r < 0) return r;
      }
      return BRISOMATCAM_S_OK;
    };
    if ((hr = spans(cam.columns, "HorizontalMultiROIOffset", "HorizontalMultiROIWidth")) < 0) return hr;
    return spans(cam.rows, "VerticalMultiROIOffset", "VerticalMultiROIHeight");
  }
  const CamRect& r = cam.roi;
  const uint32_t w = uint32_t(r.right - r.left), h = uint32_t(r.bottom - r.top);
  if (!(r == CamRect{}) && (w < frame.width || h < frame.height)) {
    BCAM_LOG_DEBUG("WriteRoi", "%d, %d, %d, %d", r.left, r.top, int(w), int(h));
    uint32_t oldW = 0, oldH = 0;
    // A size that shrinks is written before the offsets and one that grows after them, so offset
    // plus size stays inside the sensor at each step. Going from the full 1920 to width 640 at
    // offset 800, writing the offset first would ask for 800 + 1920. If the old size cannot be
    // read, the new one is written after the offsets.
    const bool shrinkW = a.get<uint32_t>("Width", &oldW) >= 0 && w < oldW;
    const bool shrinkH = a.get<uint32_t>("Height", &oldH) >= 0 && h < oldH;
    struct Write {
      const char* name;
      uint32_t value;
      bool now;
    };
    const Write first[] = {{"Width", w, shrinkW}, {"Height", h, shrinkH}};
    for (const Write& x : first)
      if (x.now && (hr = a.put_integral<uint32_t>(x.name, x.value)) < 0) return hr;
    if ((hr = a.put_integral<uint32_t>("OffsetX", uint32_t(r.left))) < 0) return hr;
    if ((hr = a.put_integral<uint32_t>("OffsetY", uint32_t(r.top))) < 0) return hr;
    for (const Write& x : first)
      if (!x.now && (hr = a.put_integral<uint32_t>(x.name, x.value)) < 0) return hr;
  } else {
    BCAM_LOG_DEBUG("WriteRoi", "%d, %d, %d, %d", 0, 0, int(frame.width), int(frame.height));
    // The offsets return to 0 before the size grows to the full frame, for the same reason.
    if ((hr = a.put_integral<int32_t>("OffsetX", 0)) < 0) return hr;
    if ((hr = a.put_integral<int32_t>("OffsetY", 0)) < 0) return hr;
    if ((hr = a.put_integral<uint32_t>("Width", frame.width)) < 0) return hr;
    if ((hr = a.put_integral<uint32_t>("Height", frame.height)) < 0) return hr;
  }
  // Sent last, once offsets and sizes are all in place; the span lists return earlier and do not
  // send it.
  if (t.camera->HasNode("ROIEnable") && (hr = a.put_command("ROIEnable")) < 0) return hr;
  return BRISOMATCAM_S_OK;
}

CamRect AlignRoi(const TLCamXml* camera, const CamRect& in, FeatureFrame frame) {
  CamRect out = in;
  if (camera == nullptr) return out;
  AlignAxis(Step(camera, "OffsetY"), out.top, out.bottom);
  AlignAxis(Step(camera, "OffsetX"), out.left, out.right);
  // Clipped after the alignment, because rounding up can pass the frame: with step 8 and a width
  // of 1004, a right edge of 1001 becomes 1008 and then 1004.
  if (frame.width != 0) out.right = std::min<int32_t>(out.right, int32_t(frame.width));
  if (frame.height != 0) out.bottom = std::min<int32_t>(out.bottom, int32_t(frame.height));
  // An empty request stands for the whole frame.
  if (out == CamRect{}) {
    out.right = int32_t(frame.width);
    out.bottom = int32_t(frame.height);
    return out;
  }
  // The minimum size comes last, as it needs the clipped edges to decide which way to grow.
  WidenAxis(Minimum(camera, "Width"), frame.width, out.left, out.right);
  WidenAxis(Minimum(camera, "Height"), frame.height, out.top, out.bottom);
  return out;
}

}  // namespace bcam
