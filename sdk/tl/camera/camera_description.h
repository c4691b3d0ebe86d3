// TLCamXml: a GenTL or PCIe camera's device description turned into what
// the SDK needs to treat the camera like a known model: the identity texts
// read from the camera and a filled-in model-table row (flags, resolution,
// pixel size, raw formats, Bayer pattern, limits and defaults), plus the
// capability, lane, user-set and flash-zone queries of the camera objects.
//
// Built over CameraFeatureList; construction reads the identity texts and
// the sensor size through the read port on the constructing thread, then
// the object is read-only. `status()`: E_FAIL (no readable description),
// E_NOTIMPL (no ClsName), E_INVALIDARG (no model name, a zero sensor size,
// no SensorType or PixelFormat, no raw pixel format), the failure of the
// sensor-size read, else S_OK.
//
// The row never points into this object: its class text, display name and
// resolution table are library-kept copies (row_store.h), so the row stays
// valid in the model table after the description is gone. `binNames` and
// `binModeNames` refer into the model's entries (or a constant) and live
// as long as the object.
//
// Values of the description used as counts or indices are bounded: a
// SensorType value outside its entries counts as an unnamed sensor type;
// the binning name lists keep 64 names, LaneValues 8 values (both logged);
// the display name keeps 127 characters; flash-zone sums are 64-bit.
//
// Log tags: "init", "initmodel", "rawflag", "TLReadString", "FlashZone",
// "FlashCheckSize", "TLWriteIntegral", "TLWriteCommand".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/models/table.h"
#include "tl/description/model.h"
#include "tl/description/port.h"

namespace bcam {

// Raw-format codes of `rawFormats`.
enum RawFormatCode : uint8_t {
  kRaw8 = 0,
  kRaw10 = 1,
  kRaw12 = 2,
  kRaw14 = 3,
  kRaw16 = 4,
  kRaw12Packed = 12,
  kRawOtherPacked = 19,
};

inline constexpr size_t kMaxBinNames = 64;
inline constexpr size_t kMaxLaneValues = 8;

class TLCamXml : public TLXml {
 public:
  TLCamXml(std::string_view text, const PortReadFn& port);

  // Capability mask from node presence.
  uint64_t FeatureCaps() const;
  // The low byte of each Lane entry value in entry order (at most 8); the count.
  uint16_t LaneValues(uint8_t (&values)[kMaxLaneValues]) const;
  uint32_t UserSetCount() const;
  // The FlashZoneSelector value of zone 0 Sensor, 1 Defect, 2 User, 3 Gold,
  // 255 Code; -1 (logged) otherwise.
  int32_t FlashZone(uint32_t zone) const;
  // S_OK when [address, address + length) lies in the zone's size.
  HRESULT FlashCheckSize(int32_t zoneValue, uint32_t address, uint32_t length, const PortReadFn& read) const;
  HRESULT FlashEraseZone(const PortReadFn& read, const PortWriteFn& write, int32_t zoneValue, uint32_t offset,
                         uint32_t size) const;

  std::string cls, model, fpga, hardware, deviceid, userid, pdate;
  ResolutionEntry resolutions[kModelMaxResolutions] = {};
  std::vector<uint8_t> rawFormats;
  ModelRow row{};
  uint8_t laneCount = 0;         // Lane entries
  uint32_t tecVoltageRange = 0;  // TecVoltage max << 16 | min
  std::vector<std::string_view> binNames, binModeNames;
  uint32_t multiRoiInc = 64, sequencerInc = 16, ioInc = 4, flashZoneInc = 4;

 private:
  void init(const PortReadFn& port);
  bool initmodel();
  void rawflag(unsigned depth);
  void PixelFormats(const TLNode& node);
  void Limits();
  void Binning();
};

// The Bayer-pattern code of the two colour letters after "Bayer", or -1.
int BayerPatternOf(char first, char second);

}  // namespace bcam
