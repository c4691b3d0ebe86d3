#include "usb/device/identity.h"

#include <cstring>
#include <vector>

#include "foundation/log/log.h"
#include "foundation/ids/validate_sn.h"
#include "usb/device/temporary_device.h"

namespace bcam {
namespace {

constexpr char kSignature[8] = {'$', 'N', 'A', 'M', 'E', 'V', '1', '$'};
constexpr HRESULT kCrcError = HRESULT(0x80070017);
constexpr uint32_t kMaxDefectBytes = 0x400000;

template <typename Fn>
HRESULT OnPath(const BrisomatcamChar* path, Fn&& fn) {
  if (path == nullptr || path[0] == 0) return BRISOMATCAM_E_INVALIDARG;
  UsbTemporaryDevice device(path);
  const HRESULT hr = device.NewHandle();
  if (hr < 0) return hr;
  return fn(device);  // the destructor releases the handle
}

}  // namespace

HRESULT WriteNameRecord(CUsb& device, const char* name) {
  if (name == nullptr || std::strlen(name) >= kNameBytes) return BRISOMATCAM_E_INVALIDARG;
  uint8_t record[kNameRecordBytes] = {};
  std::memcpy(record, kSignature, sizeof kSignature);
  std::memcpy(record + sizeof kSignature, name, std::strlen(name));
  HRESULT hr = device.bWrEEPROM(0, record, kNameRecordBytes);
  if (hr < 0) return hr;
  uint8_t back[kNameRecordBytes] = {};
  hr = device.bRdEEPROM(0, back, kNameRecordBytes);
  if (hr < 0) return hr;
  return std::memcmp(back, record, kNameRecordBytes) == 0 ? BRISOMATCAM_S_OK : kCrcError;
}

HRESULT ReadNameRecord(CUsb& device, char out[kNameBytes]) {
  uint8_t record[kNameRecordBytes] = {};
  const HRESULT hr = device.bRdEEPROM(0, record, kNameRecordBytes);
  if (hr < 0) return hr;
  if (uint32_t(hr) != kNameRecordBytes) return BRISOMATCAM_E_NOTIMPL;
  if (std::memcmp(record, kSignature, sizeof kSignature) != 0) return kCrcError;
  if (record[sizeof kSignature] == 0) return 1;
  std::memcpy(out, record + sizeof kSignature, kNameBytes);
  out[kNameBytes - 1] = 0;  // the name is at most 63 bytes
  return BRISOMATCAM_S_OK;
}

HRESULT ReadSerialRecord(CUsb& device, char out[kSerialBytes]) {
  uint8_t head[4] = {};
  if (device.bDPRead(head, 4, 0) != 4) return BRISOMATCAM_E_FAIL;
  const uint32_t length =
      uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24;
  BCAM_LOG_DEBUG("bReadDefect", "%u", length);
  if (length < 1 || length > kMaxDefectBytes) return BRISOMATCAM_E_FAIL;
  uint64_t total = uint64_t(length) + (device.flashCfgSize ? 32 : 48);
  if (total > kMaxDefectBytes) total = kMaxDefectBytes;
  BCAM_LOG_DEBUG("bReadDefect", "%u", unsigned(total));
  std::vector<uint8_t> table(size_t(total) + kSerialBytes, 0);
  if (device.bDPRead(table.data(), uint32_t(total), 0) != HRESULT(total)) return BRISOMATCAM_E_FAIL;
  if (length <= 8 || table[4] != '2' || total < uint64_t(length) + 32) return BRISOMATCAM_E_FAIL;
  // The serial may fill its 32 bytes without a terminator: at most 31
  // characters are examined.
  const int32_t n = ValidateSn(reinterpret_cast<const char*>(table.data() + length));
  if (n <= 0) return BRISOMATCAM_E_FAIL;
  std::memcpy(out, table.data() + length, size_t(n));
  out[n] = 0;
  return BRISOMATCAM_S_OK;
}

HRESULT WriteNameOnPath(const BrisomatcamChar* path, const char* name) {
  if (name == nullptr || std::strlen(name) >= kNameBytes) return BRISOMATCAM_E_INVALIDARG;
  return OnPath(path, [&](CUsb& d) { return WriteNameRecord(d, name); });
}

HRESULT ReadNameOnPath(const BrisomatcamChar* path, char out[kNameBytes]) {
  return OnPath(path, [&](CUsb& d) { return ReadNameRecord(d, out); });
}

HRESULT ReadDefectOnPath(const BrisomatcamChar* path, char out[kSerialBytes]) {
  return OnPath(path, [&](CUsb& d) { return ReadSerialRecord(d, out); });
}

}  // namespace bcam
