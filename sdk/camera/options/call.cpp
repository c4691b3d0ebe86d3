#include <atomic>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/options/branch.h"
#include "foundation/log/log.h"
#include "usb/device/cam.h"

namespace bcam {

PlBase& OptionCall::Layer() const { return *cam.Layer(); }
Cam& OptionCall::Device() const { return *cam.Device(); }
const ModelRow& OptionCall::Row() const { return cam.Row(); }
uint64_t OptionCall::Flags() const { return cam.Model()->flag; }
uint64_t OptionCall::Caps() const { return cam.Device()->GetCaps(); }
bool OptionCall::Started() const { return cam.started.load() != 0; }

void OptionCall::Acting(int32_t value) const {
  if (!LogDebugOn() || word == nullptr) return;
  if (form == 'u')
    LogPrintf("%s: %s = %u", kPutOption, word, unsigned(value));
  else if (form == 'x')
    LogPrintf("%s: %s = 0x%08x", kPutOption, word, unsigned(value));
  else
    LogPrintf("%s: %s = %d", kPutOption, word, value);
}
HRESULT OptionCall::SFalse(int32_t value) const {
  if (LogDebugOn() && word != nullptr) LogPrintf("%s: %s, sfalse, %d", kPutOption, word, value);
  return BRISOMATCAM_S_FALSE;
}
HRESULT OptionCall::Invalid(int32_t value) const {
  if (LogDebugOn() && word != nullptr) LogPrintf("%s: %s, invalidarg, %d", kPutOption, word, value);
  return BRISOMATCAM_E_INVALIDARG;
}
HRESULT OptionCall::OutOfRange(int32_t value, int64_t low, int64_t high) const {
  if (LogDebugOn() && word != nullptr)
    LogPrintf("%s: %s, out of range, %d, [%lld, %lld]", kPutOption, word, value, static_cast<long long>(low),
              static_cast<long long>(high));
  return BRISOMATCAM_E_INVALIDARG;
}
HRESULT OptionCall::NotImpl() const {
  if (LogDebugOn() && word != nullptr) LogPrintf("%s: %s, notimpl", kPutOption, word);
  return BRISOMATCAM_E_NOTIMPL;
}
HRESULT OptionCall::Unexpected() const {
  if (LogDebugOn() && word != nullptr) LogPrintf("%s: %s, unexpected", kPutOption, word);
  return BRISOMATCAM_E_UNEXPECTED;
}
void OptionCall::Line(const char* tail) const { BCAM_LOG_DEBUG(kPutOption, "%s%s", word != nullptr ? word : "", tail); }
HRESULT OptionCall::Ok() const {
  Line(", ok");
  return BRISOMATCAM_S_OK;
}

HRESULT PutSharedSwitch(OptionCall& c, uint8_t& field, int32_t value) {
  const uint8_t want = value != 0 ? 1 : 0;
  std::atomic_ref<uint8_t> shared(field);
  if (shared.load(std::memory_order_relaxed) == want) return c.SFalse(value);
  c.Acting(value);
  shared.store(want, std::memory_order_relaxed);
  return BRISOMATCAM_S_OK;
}

HRESULT GiveShared(int32_t* out, uint8_t& field) {
  return Give(out, std::atomic_ref<uint8_t>(field).load(std::memory_order_relaxed));
}

}  // namespace bcam
