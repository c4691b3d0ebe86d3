// The option set (put_Option, get_Option): the dispatch over the family
// tables (camera/params/option_*.cpp), the four ids get_Option answers
// itself, the accessory branch; the slots that are forms of an option (bit
// depth, pixel format, the correction status words); and the raw-output and
// output-format branches.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "foundation/config/option_ids.h"
#include "camera/options/branch.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

// Plain ids without a put branch that are read-only options: E_NOTIMPL
// (every other id without a branch is E_INVALIDARG).
constexpr uint32_t kReadOnly[] = {0x20, 0x27, 0x2C, 0x32, 0x39, 0x42, 0x45, 0x46, 0x47, 0x48,
                                  0x49, 0x4C, 0x4D, 0x50, 0x5C, 0x77, 0x80, 0x81, 0x82, 0x83};

const OptionBranch* FindBranch(uint32_t key) {
  for (auto family : {DeliveryOptions, ImageOptions, ExposureOptions, CoolingTriggerOptions, SensorOptions})
    for (const OptionBranch& b : family())
      if (b.id == key) return &b;
  return nullptr;
}

// The branch of an id: the native black level first, then the family split.
const OptionBranch* BranchOf(uint32_t option, uint32_t& index) {
  index = 0;
  if (option == OPTION_BLACKLEVEL_NATIVE) return FindBranch(option);
  const uint32_t family = option & 0xFF000000u;
  if (family == 0) return FindBranch(option);
  index = option & 0x00FFFFFFu;
  return FindBranch(family);
}

bool IsReadOnly(uint32_t option) {
  for (uint32_t id : kReadOnly)
    if (id == option) return true;
  return false;
}
}  // namespace

HRESULT BRISOMATCAM_CALL BaseImpl::put_BitDepth(int deep) { return put_Option(OPTION_BITDEPTH, deep); }  // 77

// The option lock of a caller's thread; none on the camera's own threads.
std::unique_lock<std::mutex> BaseImpl::OptionHold() {
  if (CheckWrongThread() < 0 || pipelineThreadId.load() == std::this_thread::get_id() ||
      grabThreadId.load() == std::this_thread::get_id())
    return {};
  return std::unique_lock<std::mutex>(optionLock);
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_Option(unsigned option, int value) {  // 93
  const auto hold = OptionHold();
  if (IsAccessoryModelFlag(model_->flag)) return PutAccessoryOption(option, value);
  uint32_t index = 0;
  const OptionBranch* b = BranchOf(option, index);
  if (b == nullptr || b->put == nullptr) return IsReadOnly(option) ? BRISOMATCAM_E_NOTIMPL : BRISOMATCAM_E_INVALIDARG;
  OptionCall call{*this, b->word, index, b->form};
  return b->put(call, value);
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_Option(unsigned option, int* value) {  // 94
  const auto hold = OptionHold();
  switch (option) {
    case OPTION_EEPROM_SIZE:
      return device_->bGetEEPROMSize();  // the size is the result; the value is not written
    case OPTION_CAPABILITY_FLAG: {
      // The value names a capability bit of the device (0 to 63).
      if (value == nullptr) return BRISOMATCAM_E_POINTER;
      if (*value < 0 || *value > 63) return BRISOMATCAM_E_INVALIDARG;
      return (device_->GetCaps() >> *value) & 1 ? BRISOMATCAM_S_OK : BRISOMATCAM_E_NOTIMPL;
    }
    case OPTION_OPEN_RESULT:
      return Give(value, device_->hrOpen);
    case OPTION_UPTIME: {
      if ((device_->GetCaps() & CAM_CAP_UPTIME) == 0) return BRISOMATCAM_E_NOTIMPL;
      return GiveRead<uint32_t>(value, [&](uint32_t* uptime) { return device_->bGetUptime(uptime); });
    }
    default:
      break;
  }
  if (IsAccessoryModelFlag(model_->flag)) return GetAccessoryOption(option, value);
  uint32_t index = 0;
  const OptionBranch* b = BranchOf(option, index);
  if (b == nullptr || b->get == nullptr) return BRISOMATCAM_E_INVALIDARG;
  OptionCall call{*this, b->word, index, b->form};
  return b->get(call, value);
}

// PutAccessoryOption, GetAccessoryOption: camera/device/base_impl_accessory.cpp

HRESULT BRISOMATCAM_CALL BaseImpl::get_PixelFormat(unsigned* format) {  // 104
  return get_Option(OPTION_PIXEL_FORMAT, reinterpret_cast<int*>(format));
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_PixelFormat(unsigned format) {  // 105
  return put_Option(OPTION_PIXEL_FORMAT, int(format));
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_FfcStatus(unsigned* status) {  // 107
  return get_Option(OPTION_FFC, reinterpret_cast<int*>(status));
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_FfcStatus(unsigned status) {
  return put_Option(OPTION_FFC, int(status));
}  // 108
HRESULT BRISOMATCAM_CALL BaseImpl::get_DfcStatus(unsigned* status) {  // 111
  return get_Option(OPTION_DFC, reinterpret_cast<int*>(status));
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_DfcStatus(unsigned status) {
  return put_Option(OPTION_DFC, int(status));
}  // 112
HRESULT BRISOMATCAM_CALL BaseImpl::get_FpncStatus(unsigned* status) {  // 149
  return get_Option(OPTION_FPNC, reinterpret_cast<int*>(status));
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_FpncStatus(unsigned status) {  // 150
  return put_Option(OPTION_FPNC, int(status));
}

int BaseImpl::RawOutputMode() const {
  if (!layer_->RawOutputNow()) return 0;
  return layer_->RawSecondFormNow() ? -1 : 1;
}

HRESULT BaseImpl::PutRawOption(int value) {
  value = std::clamp(value, -1, 1);
  BCAM_LOG_DEBUG(kPutOption, "raw = %d", value);
  if (Settings().Raw2 && value > 0) {
    value = -1;
    BCAM_LOG_DEBUG(kPutOption, "raw = %d", value);
  }
  if (value == RawOutputMode()) {
    BCAM_LOG_DEBUG(kPutOption, "raw, sfalse, %d", value);
    return BRISOMATCAM_S_FALSE;
  }
  if (cfg_ == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  // Between the two raw forms only the sub-mode changes, also while
  // streaming: the pipeline thread reads it at each frame.
  if (cfg_->raw && value != 0) {
    std::atomic_ref<bool>(cfg_->raw2).store(value < 0, std::memory_order_relaxed);
    return BRISOMATCAM_S_OK;
  }
  if (started) {
    BCAM_LOG_DEBUG(kPutOption, "raw, unexpected");
    return BRISOMATCAM_E_UNEXPECTED;
  }
  cfg_->raw = value != 0;
  std::atomic_ref<bool>(cfg_->raw2).store(value < 0, std::memory_order_relaxed);
  return BRISOMATCAM_S_OK;
}

HRESULT BaseImpl::GetRawOption(int* value) const {
  if (value == nullptr) return BRISOMATCAM_E_POINTER;
  *value = RawOutputMode();
  return BRISOMATCAM_S_OK;
}

HRESULT BaseImpl::PutRgbOption(int value) {
  if (value < 0 || value > 5) {
    BCAM_LOG_DEBUG(kPutOption, "rgb, invalidarg, %d", value);
    return BRISOMATCAM_E_INVALIDARG;
  }
  const bool deepOutput = value == 1 || value == 4 || value == 5;
  const bool greyOutput = value == 3 || value == 4;
  if ((Row().max_bit_depth <= 8 && deepOutput) || ((model_->flag & MODEL_FLAG_MONO) == 0 && greyOutput)) {
    BCAM_LOG_DEBUG(kPutOption, "rgb, notimpl");
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (uint32_t(value) == layer_->rgbFormat) {
    BCAM_LOG_DEBUG(kPutOption, "rgb, sfalse, %d", value);
    return BRISOMATCAM_S_FALSE;
  }
  if (started) {
    BCAM_LOG_DEBUG(kPutOption, "rgb, unexpected");
    return BRISOMATCAM_E_UNEXPECTED;
  }
  BCAM_LOG_DEBUG(kPutOption, "rgb = %d", value);
  layer_->SetRGB(uint32_t(value));
  return BRISOMATCAM_S_OK;
}

HRESULT BaseImpl::GetRgbOption(int* value) const {
  if (value == nullptr) return BRISOMATCAM_E_POINTER;
  *value = int(layer_->rgbFormat);
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
