// The parameter layer's defect tables: the camera's stored defect area read
// into the first bank, the shifted copies of the second bank made on first
// use, and the switches of hardware and software defect correction.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "camera/object/pl_base.h"
#include "camera/corrections/defect_area.h"
#include "camera/corrections/defect_shift.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "foundation/ids/validate_sn.h"
#include "pipeline/core/pipeline_settings.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

constexpr const char* kOnReadDefect = "OnReadDefect";

uint32_t AreaWord32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

void PlBase::InitDefect() {
  if (defectLoaded) return;
  if (device == nullptr) return;
  std::vector<uint8_t> area;
  const HRESULT length = device->bReadDefect(area);
  BCAM_LOG_DEBUG("InitDefect", "%u", unsigned(length));
  if (length > 0 && size_t(length) == area.size() && OnReadDefect(area.data(), area.size())) defectLoaded = 1;
  OnDefectArea(area.data(), length > 0 ? uint32_t(std::min<size_t>(size_t(length), area.size())) : 0u);
}

bool PlBase::OnReadDefect(const uint8_t* area, size_t length) {
  BCAM_LOG_DEBUG(kOnReadDefect, "eepromlength = %u", unsigned(length));
  DefectClear();
  if (area == nullptr || length < 9) return false;
  const uint32_t L = AreaWord32(area);
  if (L < 9 || area[4] != '2') return false;
  if (IsUsbModelFlag(model->flag) && uint64_t(L) + 32 <= length) {
    // At most 31 characters of the 32 are examined.
    serialNumberLength = ValidateSn(reinterpret_cast<const char*>(area + L));
    if (serialNumberLength > 0) {
      std::memcpy(serialNumber, area + L, size_t(serialNumberLength));
      serialNumber[serialNumberLength] = 0;
      BCAM_LOG_DEBUG(kOnReadDefect, "sn = %s", serialNumber);
    }
    const uint8_t* note = area + L + 32;
    if (uint64_t(L) + 48 <= length && std::memcmp(note, "EEPROM", 6) == 0 && note[14] == 0 && note[15] == 0) {
      const uint32_t reservedLength = AreaWord32(note + 6), reservedAddress = AreaWord32(note + 10);
      BCAM_LOG_DEBUG(kOnReadDefect, "reserved eeprom, len = %u, addr = %u", reservedLength, reservedAddress);
      if (reservedLength != 0) SetReservedEeprom(reservedLength, reservedAddress);
    }
  }
  DefectTables tables;
  if (!ReadDefectArea(area, length, Row().sensor_modes, tables)) {
    DefectClear();
    return false;
  }
  const bool binskip = (model->flag & MODEL_FLAG_BINSKIP) != 0;
  for (size_t i = 0; i < tables.size() && i < size_t(kDefectTables); ++i) {
    DefectTable& t = defects[0][i];
    t.index = uint16_t(i);
    t.resolution = uint16_t(binskip ? (i == 0 ? 0 : (i - 1) / 2) : i);
    t.count = int32_t(tables[i].size());
    if (t.count > 0) {
      t.entries = new DefectEntry[tables[i].size()];
      std::copy(tables[i].begin(), tables[i].end(), t.entries);
    }
  }
  if ((LogFlagsNow() & LOG_DEFECT) != 0 && LogVerboseOn()) {
    for (size_t i = 0; i < size_t(kDefectTables); ++i) {
      const DefectTable& t = defects[0][i];
      if (t.count <= 0) continue;
      if (binskip && i > 0) {
        const auto& res = model->res[std::min<size_t>((i - 1) / 2 + 1, 15)];
        LogPrintf("%s: defect, %d, %u x %u, %s", kOnReadDefect, int(t.count), unsigned(res.width), unsigned(res.height),
                  "Bin");
      } else {
        const auto& res = model->res[std::min<size_t>(i, 15)];
        LogPrintf("%s: defect, %d, %u x %u", kOnReadDefect, int(t.count), unsigned(res.width), unsigned(res.height));
      }
      for (int32_t j = 0; j < t.count; ++j)
        LogPrintf("%s: xy = %hd, %hd", kOnReadDefect, t.entries[j].x, t.entries[j].y);
    }
  }
  return true;
}

void PlBase::ShiftDefectTable(uint8_t resolution, uint8_t selector) {
  if (selector != 0 || device == nullptr) return;
  uint32_t t = resolution;
  if ((model->flag & MODEL_FLAG_BINSKIP) && resolution != 0) t = SkipNow() != 0 ? 2u * resolution : 2u * resolution - 1;
  // Made once; an empty table has nothing to move.
  if (t >= uint32_t(kDefectTables) || resolution >= 16 || defects[1][t].count > 0 || defects[0][t].count <= 0) return;
  CamWordList offsets{};
  device->GetIspTable(&offsets);
  const uint32_t count = std::min<uint32_t>(offsets.count & 0x7FFFu, 32u);
  DefectOffset offset;
  if (!PickDefectOffset(offsets.word, count, Row().sensor_modes, model->preview, t, resolution, offset)) return;
  if (offset.dx == 0 && offset.dy == 0) return;
  ShiftDefectCopy(defects[0][t], defects[1][t], offset, model->res[resolution].width, model->res[resolution].height);
}

HRESULT PlBase::SetDefectEanble(uint8_t on) {
  BCAM_LOG_DEBUG("SetDefectEanble", "%d", int(on));
  if (deviceReady && device != nullptr && (device->GetCaps() & CAM_CAP_DEVICE_DEFECT) != 0)
    device->bSetDefectCorrection(on);
  return SetDefectSoftware(on);
}

HRESULT PlBase::SetDefectHW(uint8_t on) {
  BCAM_LOG_DEBUG("SetDefectHW", "%d", int(on));
  if (!deviceReady || device == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if ((device->GetCaps() & CAM_CAP_DEVICE_DEFECT) == 0) return BRISOMATCAM_E_UNEXPECTED;
  return device->bSetDefectCorrection(on);
}

HRESULT PlBase::SetDefectSW(uint8_t on) {
  BCAM_LOG_DEBUG("SetDefectSW", "%d", int(on));
  return SetDefectSoftware(on);
}

HRESULT PlBase::SetDefectSoftware(uint8_t on) {
  PlSettings* s = ActiveSettings();
  if (s == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  BCAM_LOG_DEBUG("PL_SetDefectEnable", "%d", int(on));
  // The pipeline thread reads the flag word at every frame.
  std::atomic_ref<uint32_t> flags(s->flags);
  if (on)
    flags.fetch_or(kPlFlagDefect, std::memory_order_relaxed);
  else
    flags.fetch_and(~kPlFlagDefect, std::memory_order_relaxed);
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
