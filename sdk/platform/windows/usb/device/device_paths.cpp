#include "platform/windows/usb/device/device_paths.h"

#include <cwctype>

#include "usb/transport/device_id.h"

namespace bcam {

namespace {

constexpr wchar_t kWinUsbPrefix[] = L"\\\\?\\usb#vid_";
constexpr wchar_t kPidPart[] = L"&pid_";
constexpr wchar_t kDeviceInterfaceClass[] = L"{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
constexpr wchar_t kVendorDevicePrefix[] = L"\\\\.\\vaskcam-";

// Matches `literal` at *p without regard to letter case and moves past it.
bool Literal(const wchar_t*& p, const wchar_t* literal) {
  for (; *literal; ++literal, ++p)
    if (std::towlower(*p) != *literal) return false;
  return true;
}

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  c = wchar_t(std::towlower(c));
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}

// One to four hex digits.
bool Hex16(const wchar_t*& p, uint16_t* out) {
  uint32_t v = 0;
  int n = 0;
  for (int d; n < 4 && (d = HexDigit(*p)) >= 0; ++n, ++p) v = v * 16 + uint32_t(d);
  *out = uint16_t(v);
  return n > 0;
}

}  // namespace

bool ParseWinUsbPath(const wchar_t* path, uint16_t* vendorId, uint16_t* productId) {
  if (!path) return false;
  const wchar_t* p = path;
  uint16_t vid = 0, pid = 0;
  if (!Literal(p, kWinUsbPrefix) || !Hex16(p, &vid) || !Literal(p, kPidPart) || !Hex16(p, &pid)) return false;
  if (vid == 0 || pid == 0) return false;
  *vendorId = vid;
  *productId = pid;
  return true;
}

std::wstring WinUsbFileName(const std::wstring& path) { return path + L"#" + kDeviceInterfaceClass; }

bool ParseVendorDriverId(const wchar_t* id, uint32_t* number, uint16_t* productId) {
  if (!id) return false;
  const wchar_t* p = id;
  uint64_t n = 0;
  int digits = 0;
  for (; *p >= L'0' && *p <= L'9'; ++p, ++digits) {
    n = n * 10 + uint64_t(*p - L'0');
    if (n > 0xFFFFFFFFu) return false;
  }
  uint16_t pid = 0;
  if (digits == 0 || *p++ != L'-' || !Hex16(p, &pid) || *p != 0) return false;
  *number = uint32_t(n);
  *productId = pid;
  return true;
}

std::wstring VendorDriverDeviceName(const std::wstring& id) { return kVendorDevicePrefix + id; }

bool UsbDeviceIdVidPid(const BrisomatcamChar* id, uint16_t* vendorId, uint16_t* productId) {
  return ParseWinUsbPath(id, vendorId, productId);
}

}  // namespace bcam
