// The option set (put_Option, get_Option) and the slots that are forms of an
// option: bit depth, pixel format and the correction status words; and the
// branches of the option set that are built: the raw output (OPTION_RAW) and
// the output format (OPTION_RGB), which the option dispatch calls.
#include <algorithm>
#include <atomic>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/dll_cfg.h"
#include "foundation/implcfg.h"
#include "foundation/log.h"
#include "foundation/model_flags.h"
#include "foundation/model_table.h"

namespace bcam {

namespace {
constexpr const char* kPutOption = "putOption";
}  // namespace

HRESULT BRISOMATCAM_CALL BaseImpl::put_BitDepth(int deep) { return NotBuilt("put_BitDepth"); }  // 77
// The option set reaches the branches built so far; the other options are
// not built yet.
HRESULT BRISOMATCAM_CALL BaseImpl::put_Option(unsigned option, int value) {  // 93
  if (option == BRISOMATCAM_OPTION_RAW) return PutRawOption(value);
  if (option == BRISOMATCAM_OPTION_RGB) return PutRgbOption(value);
  return NotBuilt("put_Option");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_Option(unsigned option, int* value) {  // 94
  if (option == BRISOMATCAM_OPTION_RAW) return GetRawOption(value);
  if (option == BRISOMATCAM_OPTION_RGB) return GetRgbOption(value);
  return NotBuilt("get_Option");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_PixelFormat(unsigned* format) { return NotBuilt("get_PixelFormat"); }  // 104
HRESULT BRISOMATCAM_CALL BaseImpl::put_PixelFormat(unsigned format) { return NotBuilt("put_PixelFormat"); }   // 105
HRESULT BRISOMATCAM_CALL BaseImpl::get_FfcStatus(unsigned* status) { return NotBuilt("get_FfcStatus"); }      // 107
HRESULT BRISOMATCAM_CALL BaseImpl::put_FfcStatus(unsigned status) { return NotBuilt("put_FfcStatus"); }       // 108
HRESULT BRISOMATCAM_CALL BaseImpl::get_DfcStatus(unsigned* status) { return NotBuilt("get_DfcStatus"); }      // 111
HRESULT BRISOMATCAM_CALL BaseImpl::put_DfcStatus(unsigned status) { return NotBuilt("put_DfcStatus"); }       // 112
HRESULT BRISOMATCAM_CALL BaseImpl::get_FpncStatus(unsigned* status) { return NotBuilt("get_FpncStatus"); }    // 149
HRESULT BRISOMATCAM_CALL BaseImpl::put_FpncStatus(unsigned status) { return NotBuilt("put_FpncStatus"); }     // 150

int BaseImpl::RawOutputMode() const {
  if (!layer_->RawOutputNow()) return 0;
  return layer_->RawSecondFormNow() ? -1 : 1;
}

HRESULT BaseImpl::PutRawOption(int value) {
  value = std::clamp(value, -1, 1);
  if (LogDebugOn()) LogPrintf("%s: raw = %d", kPutOption, value);
  if (Settings().Raw2 && value > 0) {
    value = -1;
    if (LogDebugOn()) LogPrintf("%s: raw = %d", kPutOption, value);
  }
  if (value == RawOutputMode()) {
    if (LogDebugOn()) LogPrintf("%s: raw, sfalse, %d", kPutOption, value);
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
    if (LogDebugOn()) LogPrintf("%s: raw, unexpected", kPutOption);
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
    if (LogDebugOn()) LogPrintf("%s: rgb, invalidarg, %d", kPutOption, value);
    return BRISOMATCAM_E_INVALIDARG;
  }
  const bool deepOutput = value == 1 || value == 4 || value == 5;
  const bool greyOutput = value == 3 || value == 4;
  if ((Row().max_bit_depth <= 8 && deepOutput) || ((model_->flag & MODEL_FLAG_MONO) == 0 && greyOutput)) {
    if (LogDebugOn()) LogPrintf("%s: rgb, notimpl", kPutOption);
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (uint32_t(value) == layer_->rgbFormat) {
    if (LogDebugOn()) LogPrintf("%s: rgb, sfalse, %d", kPutOption, value);
    return BRISOMATCAM_S_FALSE;
  }
  if (started) {
    if (LogDebugOn()) LogPrintf("%s: rgb, unexpected", kPutOption);
    return BRISOMATCAM_E_UNEXPECTED;
  }
  if (LogDebugOn()) LogPrintf("%s: rgb = %d", kPutOption, value);
  layer_->SetRGB(uint32_t(value));
  return BRISOMATCAM_S_OK;
}

HRESULT BaseImpl::GetRgbOption(int* value) const {
  if (value == nullptr) return BRISOMATCAM_E_POINTER;
  *value = int(layer_->rgbFormat);
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
