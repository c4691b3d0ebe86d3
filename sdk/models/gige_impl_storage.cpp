// The GigE camera object's EEPROM, flash, defect table, UART, I/O lines and
// named values, over the transfers of gige/gige_storage.h.
#include <cstring>
#include <string>

#include "camera/stream/stream_stat.h"
#include "gige/control/cam.h"
#include "gige/camera/named_values.h"
#include "gige/camera/storage.h"
#include "models/gige_impl.h"

namespace bcam {

HRESULT GImpl::bRdEEPROM(uint32_t address, void* buffer, uint32_t length) {
  return C() != nullptr ? GigeReadEeprom(*C(), address, buffer, length) : BRISOMATCAM_E_UNEXPECTED;
}

HRESULT GImpl::bWrEEPROM(uint32_t address, const void* data, uint32_t length) {
  return C() != nullptr ? GigeWriteEeprom(*C(), address, data, length) : BRISOMATCAM_E_UNEXPECTED;
}

HRESULT GImpl::bGetEEPROMSize() { return desc_ != nullptr ? HRESULT(desc_->eepromsize) : BRISOMATCAM_E_UNEXPECTED; }

HRESULT GImpl::bRwcFlash(uint32_t action, uint32_t address, uint32_t length, void* buffer) {
  return C() != nullptr ? GigeFlash(*C(), action, address, length, buffer) : BRISOMATCAM_E_UNEXPECTED;
}

HRESULT GImpl::bReadDefect(std::vector<uint8_t>& table) {
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  std::vector<uint8_t> cached = C()->DefectCached();
  if (!cached.empty()) {
    table = std::move(cached);
    return HRESULT(table.size());
  }
  return GigeReadDefect(*C(), table);
}

HRESULT GImpl::bReadDefectBuf(uint32_t length, void* buffer) {
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  return GigeFlashBased(*C()) ? BRISOMATCAM_E_NOTIMPL : GigeReadEeprom(*C(), 0, buffer, length);
}

HRESULT GImpl::bWriteDefect(uint32_t length, const void* data) {
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  return GigeFlashBased(*C()) ? BRISOMATCAM_E_NOTIMPL : GigeWriteEeprom(*C(), 0, data, length);
}

HRESULT GImpl::WriteUart(const uint8_t* data, uint16_t length) {
  return C() != nullptr ? GigeUartWrite(*C(), data, length) : BRISOMATCAM_E_UNEXPECTED;
}

HRESULT GImpl::ReadUart(uint8_t* buffer, uint16_t length) {
  return C() != nullptr ? GigeUartRead(*C(), buffer, length) : BRISOMATCAM_E_UNEXPECTED;
}

HRESULT GImpl::bWriteUart(const void* data, uint16_t length) {
  return WriteUart(static_cast<const uint8_t*>(data), length);
}

HRESULT GImpl::bReadUart(void* buffer, uint16_t length) { return ReadUart(static_cast<uint8_t*>(buffer), length); }

HRESULT GImpl::Control(unsigned line, unsigned type, int value, int* out) {
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  return GigeIoControl(*C(), line, type, value, out, &triggerSource);
}

// The source the store kept becomes the current one without a write: the
// camera still has its own, and the next trigger put or trigger-source set
// sends it.
HRESULT GImpl::RestoreTriggerSource(unsigned source) {
  triggerSource = uint8_t(source);
  return BRISOMATCAM_S_OK;
}

HRESULT GImpl::PutNamedValue(const char* name, const char* text, int32_t number) {
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  return GigePutNamedValue(*C(), name, text, number, waitOverride_);
}

HRESULT GImpl::GetNamedValueSized(const char* name, void* out, uint32_t size) {
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if (name != nullptr && std::strcmp(name, "gvspwaitpercent") == 0 && waitOverride_ >= 0 && waitOverride_ <= 100) {
    // The camera object keeps the value it was last given.
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    std::memcpy(out, &waitOverride_, 4);
    return 0;
  }
  return GigeGetNamedValue(*C(), name, out, size, GetCaps());
}

HRESULT GImpl::GetNamedValue(const char* name, void* out) {
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if (name == nullptr) return BRISOMATCAM_E_POINTER;
  const std::string n = name;
  if (n == "stat") {
    // The core's statistics record, from the engine's.
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    GigeStreamStats bytes;
    const int hr = C()->Query("stat", uint32_t(bytes.size()), bytes.data());
    if (hr < 0) return hr;
    const StreamStats s = GigeStatsOf(bytes);
    CamStreamStat stat{s.recv, s.backwardlost, s.forwardlost, s.totalframe, s.discard, s.ack};
    std::memcpy(out, &stat, sizeof stat);
    return 0;
  }
  // The core's named reads carry no size: texts take the size of its text
  // fields (64 bytes), the MAC six bytes, values four.
  // The core's named reads carry no size: texts take the size of its text
  // fields (64 bytes), the MAC six bytes, values four.
  static constexpr const char* kTexts[] = {
      "productiondate", "hwversion", "fwversion", "fpgaversion", "mcuversion",   "name",  "ip",
      "hostip",         "nic",       "pci",       "~oem",        "~productdate", "~name",
  };
  for (const char* t : kTexts)
    if (n == t) return GetNamedValueSized(name, out, 64);
  if (n == "mac") return GetNamedValueSized(name, out, 6);
  return GetNamedValueSized(name, out, 4);
}

}  // namespace bcam
