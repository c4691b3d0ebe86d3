// Values by name: ReadPtr and WritePtr move blocks of data under a name,
// get_ModelValue (and query_Feature over it) answers single integers of the
// model's defaults and capabilities. Names the camera object does not know
// go to the device. The caller's buffer has no size: each name writes at
// most its own record.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "usb/device/cam.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {

constexpr HRESULT kCrcError = HRESULT(0x80070017);
constexpr uint32_t kAdOffsetAddress = 72;  // in the SDK's EEPROM reserve
constexpr uint32_t kAdOffsetRecord = 20;
// 20 bytes less three for the head and three for the tail.
constexpr uint32_t kAdOffsetMax = 14;
constexpr char kAdHead[] = "$1A";
constexpr char kAdTail[] = "#2D";
constexpr uint32_t kStatWords = 16;
// In bytes, not words, because the lengths it bounds go straight to memcpy.
constexpr uint32_t kIspOffsetMax = sizeof(CamWordList::word);

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The analogue-offset record: "$1A", n data bytes, "#2D", zero to 20 bytes.
HRESULT ReadAdOffset(Cam& device, void* out, uint32_t n) {
  // This must come before the tail comparison, which would otherwise look past the end of the
  // record. The length has to be the one used for writing: with n = 2 the data sits at 3 and 4 and
  // the tail at 5 to 7, and with another n the tail is normally not found and the result is
  // kCrcError.
  if (n > kAdOffsetMax) return BRISOMATCAM_E_INVALIDARG;
  uint8_t record[kAdOffsetRecord] = {};
  const HRESULT hr = device.bRdEEPROM(kAdOffsetAddress, record, kAdOffsetRecord);
  if (hr < 0) {
    BCAM_LOG_ERROR("GRdAdOffset", "read eeprom, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  // A short answer counts as a damaged record: the bytes behind it are not
  // the device's.
  if (uint32_t(hr) < kAdOffsetRecord || std::memcmp(record, kAdHead, 3) != 0 ||
      std::memcmp(record + 3 + n, kAdTail, 3) != 0) {
    BCAM_LOG_ERROR("GRdAdOffset", "crc err");
    return kCrcError;
  }
  std::memcpy(out, record + 3, n);
  return BRISOMATCAM_S_OK;
}

HRESULT WriteAdOffset(Cam& device, const void* data, uint32_t n) {
  if (n > kAdOffsetMax) {
    BCAM_LOG_ERROR("GWrAdOffset", "too long, must not excceed %u", kAdOffsetMax);
    return BRISOMATCAM_E_INVALIDARG;
  }
  // Zeroed first, so the bytes behind the tail are defined when the whole record is written.
  uint8_t record[kAdOffsetRecord] = {};
  std::memcpy(record, kAdHead, 3);
  // A length of 0 is allowed with null data and stores the head directly followed by the tail.
  if (n != 0) std::memcpy(record + 3, data, n);
  std::memcpy(record + 3 + n, kAdTail, 3);
  const HRESULT hr = device.bWrEEPROM(kAdOffsetAddress, record, kAdOffsetRecord);
  BCAM_LOG_DEBUG("GWrAdOffset", "write eeprom, hr = 0x%08x", unsigned(hr));
  return hr;
}

}  // namespace

// Always writes 64 bytes, so the caller's buffer must hold that much. Words 6 to 15 stay zero, and
// so do 4 and 5 without a USB device.
HRESULT BaseImpl::ReadStat(void* out) {
  uint32_t stat[kStatWords] = {};
  stat[0] = grabOk;
  stat[1] = grabRetry;
  stat[2] = grabError;
  stat[3] = sequenceGap;
  if (usbDevice_ != nullptr) {
    stat[4] = usbDevice_->packetCount;
    stat[5] = usbDevice_->badPacketCount;
  }
  std::memcpy(out, stat, sizeof stat);
  return BRISOMATCAM_S_OK;
}

// Tries the names in turn and hands the rest to the device. A result that is not negative can
// carry data: "epf" and "ispoffset" return the number of bytes written, and "checkepf" returns its
// answer.
HRESULT BRISOMATCAM_CALL BaseImpl::ReadPtr(const char* key, void* value, int argument) {  // 190
  if (key == nullptr) return BRISOMATCAM_E_POINTER;
  const ModelRow& row = Row();
  const bool network = !IsUsbModelFlag(model_->flag);
  // "checkepf" answers through the return value alone, so it accepts a null buffer.
  const bool writes = !Is(key, "checkepf");
  // This list has to match the branches below. A new name that writes to the buffer must be added
  // here too, or a null pointer would reach its memcpy.
  auto known = [&] {
    for (const char* k :
         {"cls", "colormatrix", "wbgain", "triggertimeout", "adoffset", "defect", "~defect", "epf", "ispoffset"})
      if (Is(key, k)) return true;
    return (!network && (Is(key, "stat") || Is(key, "fpgaversion") || Is(key, "productiondate"))) || Is(key, "fpga");
  };
  if (writes && value == nullptr && known()) return BRISOMATCAM_E_POINTER;
  char* text = static_cast<char*>(value);
  if (Is(key, "cls")) {
    const char* cls = row.model_class != nullptr ? row.model_class : "";
    std::memcpy(value, cls, std::strlen(cls) + 1);
    return BRISOMATCAM_S_OK;
  }
  if (Is(key, "stat") && !network) return ReadStat(value);
  if (Is(key, "colormatrix")) {
    std::memcpy(value, row.color_matrix, sizeof row.color_matrix);
    return BRISOMATCAM_S_OK;
  }
  if (Is(key, "wbgain")) {
    std::memcpy(value, row.wb_gain, sizeof row.wb_gain);
    return BRISOMATCAM_S_OK;
  }
  if (Is(key, "triggertimeout")) {
    // Gathered in a local array so that the caller gets three consecutive 32-bit words, 12 bytes.
    const uint32_t waits[3] = {row.trigger_wait[0], row.trigger_wait[1], row.trigger_wait[2]};
    std::memcpy(value, waits, sizeof waits);
    return BRISOMATCAM_S_OK;
  }
  if (Is(key, "fpgaversion") && usbDevice_ != nullptr) {
    uint16_t v = 0;
    const HRESULT hr = usbDevice_->GetChipVersion(&v);
    if (hr < 0) return hr;
    // High byte first: 0x0102 gives "1.2". The longest text, "255.255", takes 8 bytes with its
    // terminator.
    std::snprintf(text, 12, "%hu.%hu", uint16_t(v >> 8), uint16_t(v & 0xFF));
    return hr;
  }
  if (Is(key, "productiondate") && !network) {
    // Eight characters are needed because positions 2 to 7 are copied; a serial "XXabcdef" gives
    // "20abcdef", 9 bytes with the terminator.
    if (layer_->serialNumber[0] == 0 || std::strlen(layer_->serialNumber) < 8) return BRISOMATCAM_E_NOTIMPL;
    std::memcpy(text, "20", 2);
    std::memcpy(text + 2, layer_->serialNumber + 2, 6);
    text[8] = 0;
    return BRISOMATCAM_S_OK;
  }
  // Only the low byte of the argument is the length, so 0x102 asks for 2 bytes.
  if (Is(key, "adoffset")) return ReadAdOffset(*device_, value, uint32_t(argument) & 0xFF);
  if (Is(key, "fpga")) {
    uint16_t v = 0;
    const HRESULT hr = device_->bRawRead(uint16_t(argument), &v);
    // Copied bytewise, since the caller's buffer need not be aligned; a failed read leaves it
    // untouched.
    if (hr >= 0) std::memcpy(value, &v, sizeof v);
    return hr;
  }
  if (Is(key, "defect")) return device_->bReadDefectBuf(uint32_t(argument), value);
  if (Is(key, "~defect")) {
    // Bounded by the layer's table count, so a row with more sensor modes cannot index past the
    // array. The caller receives 4 bytes per mode.
    const uint32_t n = std::min<uint32_t>(row.sensor_modes, PlBase::kDefectTables);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t count = uint32_t(layer_->defects[0][i].count);
      std::memcpy(text + 4 * i, &count, 4);
    }
    return BRISOMATCAM_S_OK;
  }
  if (Is(key, "checkepf") || Is(key, "epf")) {
    const bool check = Is(key, "checkepf");
    CamFormatList list{};
    const uint8_t current = device_->resolutionIndex != nullptr ? *device_->resolutionIndex : 0;
    // The argument changes meaning: for "checkepf" it is a format tested against the current
    // resolution, for "epf" it is the resolution whose excluded formats are listed.
    device_->GetExcludedFormats(check ? current : uint8_t(argument), &list);
    const uint32_t count = std::min<uint32_t>(list.count, sizeof list.code);
    if (check) {
      const uint8_t* begin = list.code;
      const uint8_t* end = begin + count;
      // 0 means the format is excluded, 1 that it is allowed; an empty list allows every format.
      return std::find(begin, end, uint8_t(argument)) != end ? 0 : 1;
    }
    if (count == 0) return BRISOMATCAM_E_NOTIMPL;
    std::memcpy(value, list.code, count);
    return HRESULT(count);
  }
  if (Is(key, "ispoffset")) {
    CamWordList table{};
    device_->GetIspTable(&table);
    // The low 15 bits are the length in bytes, so a count of 0x8010 gives 16; the top bit is
    // masked off before the bound is applied.
    const uint32_t length = std::min<uint32_t>(table.count & 0x7FFF, kIspOffsetMax);
    if (length == 0) return BRISOMATCAM_E_NOTIMPL;
    std::memcpy(value, table.word, length);
    return HRESULT(length);
  }
  return device_->GetNamedValue(key, value);
}

HRESULT BRISOMATCAM_CALL BaseImpl::WritePtr(const char* key, const void* data, int value) {  // 191
  if (key == nullptr) return BRISOMATCAM_E_POINTER;
  if (Is(key, "framerate")) {
    // Only the integer matters here, the data pointer is ignored, and any nonzero value is stored
    // as 1.
    bypass = value != 0 ? 1 : 0;
    return BRISOMATCAM_S_OK;
  }
  if (Is(key, "adoffset") || Is(key, "~adoffset")) {
    if (data == nullptr && value != 0) return BRISOMATCAM_E_POINTER;
    // A negative value turns into a huge unsigned length and is refused before the data is read:
    // -1 becomes 4294967295, above 14.
    const HRESULT hr = WriteAdOffset(*device_, data, uint32_t(value));
    // "~adoffset" with a 16-bit value applies it to the sensor too, once the
    // record holds it. The answer stays the record's: a device without an
    // analogue-offset setter still keeps the value for later.
    if (hr >= 0 && value == 2 && Is(key, "~adoffset")) {
      uint16_t offset = 0;
      std::memcpy(&offset, data, sizeof offset);
      const HRESULT applied = layer_->DeviceAdOffset(offset);
      if (applied < 0) BCAM_LOG_ERROR("GWrAdOffset", "apply %hu, hr = 0x%08x", offset, unsigned(applied));
    }
    return hr;
  }
  if (Is(key, "defect")) return device_->bWriteDefect(uint32_t(value), data);
  if (Is(key, "fpga")) {
    if (data == nullptr) return BRISOMATCAM_E_POINTER;
    // The caller must supply 4 readable bytes, two 16-bit words passed on in that order.
    uint16_t pair[2] = {};
    std::memcpy(pair, data, sizeof pair);
    return device_->bRawCommand(pair[0], pair[1]);
  }
  return device_->PutNamedValue(key, static_cast<const char*>(data), value);
}

// The value itself is the return code, so a negative result may be a real value. query_Feature
// separates the two cases.
HRESULT BaseImpl::get_ModelValue(const char* name) {
  // Must precede the string_view, which may not be built from a null pointer.
  if (name == nullptr) return BRISOMATCAM_E_POINTER;
  const ModelRow& r = Row();
  const uint64_t flags = model_->flag;
  const std::string_view n(name);
  auto capability = [&](uint64_t bit) { return HRESULT((device_->GetCaps() & bit) != 0 ? 1 : 0); };
  const bool grabber = (flags & MODEL_FLAGS_GRABBER) != 0;
  if (n == "triggermix") return capability(CAM_CAP_TRIGGER_MIX);
  if (n == "nosupportbandwidth") return grabber ? 1 : 0;
  if (n == "supportbandwidth") return grabber ? 0 : 1;
  if (n == "issupportgain") return r.gain_max > r.gain_min ? 1 : 0;
  if (n == "islooptriggersupport") return capability(CAM_CAP_LOOP_TRIGGER);
  if (n == "supportenisp") {
    CamWordList table{};
    device_->GetIspTable(&table);
    return (table.count & 0x7FFF) != 0 ? 1 : 0;
  }
  if (n == "usm") return capability(CAM_CAP_SHARPEN);
  if (n == "usecpulut") return capability(CAM_CAP_HOST_TONE_TABLE);
  if (n == "is2630") return usbDevice_ != nullptr && usbDevice_->C2630() ? 1 : 0;
  if (n == "defres") return r.default_res;
  if (n == "defpixelformat") return r.default_pixel_format;
  if (n == "deflownoise") return r.low_noise_def != 0 ? 1 : 0;
  if (n == "defhighfullwell") return r.high_fullwell_def;
  if (n == "deflowpower") return r.low_power_def != 0 ? 1 : 0;
  if (n == "lowpowertime") return HRESULT(r.low_power_time);
  if (n == "deftec") return r.tec_on_def != 0 ? 1 : 0;
  if (n == "defskip") return r.skip_def != 0 ? 1 : 0;
  // clang-format off
  // The default bytes and words of the row, by name.
  const struct { const char* name; uint32_t value; } defaults[] = {
      {"defdenoise", r.denoise_def}, {"defcg", r.cg_def}, {"defspeed", r.speed_def},
      {"defAntiShutter", r.anti_shutter_def}, {"defReadout", r.readout_def},
      {"deftriggercancelmode", r.trigger_cancel_mode_def}, {"defCDS", r.cds_def}, {"maxCDS", r.cds_max},
      {"defAntiBlooming", r.anti_blooming_def}, {"defusm", r.usm_def}, {"deffanspeed", r.fan_speed_def},
      {"defHdrK", layer_->hdrDefaults[0]}, {"defHdrB", layer_->hdrDefaults[1]},
      {"defHdrThreshold", layer_->hdrDefaults[2]}, {"defectnum", r.sensor_modes},
  };
  // clang-format on
  for (const auto& d : defaults)
    if (n == d.name) return HRESULT(d.value);
  if (n == "deftectarget") {
    const int32_t global = Settings().DefTecTarget;
    // The global setting wins only when it lies above the threshold; a value equal to the
    // threshold counts as unset and the row's default is used.
    return global > PlBase::kTecTargetUnsetBelow ? global : r.tec_target_def;
  }
  if (n == "isepf") {
    // One resolution with an excluded format is enough, so the scan stops at the first hit.
    for (uint32_t i = 0; i < model_->preview; ++i) {
      CamFormatList list{};
      device_->GetExcludedFormats(uint8_t(i), &list);
      if (list.count != 0) return 1;
    }
    return 0;
  }
  // A maximum of 0 marks a model without this setting, which differs from a default of 0.
  if (n == "voltagebiasdef") return r.voltage_bias_max == 0 ? BRISOMATCAM_E_NOTIMPL : layer_->voltageBiasDefault;
  return BRISOMATCAM_E_INVALIDARG;
}

// A capability or default by name: the model value into `value`.
HRESULT BRISOMATCAM_CALL BaseImpl::query_Feature(const char* name, int* value) {  // 189
  if (value == nullptr) return BRISOMATCAM_E_POINTER;
  const HRESULT hr = get_ModelValue(name);
  // Testing for any negative code would reject valid values, such as a cooling target of -100.
  // Only these three codes count as failures, and they leave the output untouched.
  if (hr == BRISOMATCAM_E_INVALIDARG || hr == BRISOMATCAM_E_NOTIMPL || hr == BRISOMATCAM_E_POINTER) return hr;
  *value = hr;
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
