#include "gige/camera/named_values.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gige/control/cam.h"
#include "gige/stream/engine.h"

namespace bcam {

namespace {

constexpr uint32_t kParaName = 2;
constexpr uint32_t kParaOem = 58;
constexpr uint32_t kParaProductDate = 59;
constexpr uint32_t kParaTimeout = 60;
constexpr uint32_t kParaVendor = 70;
constexpr uint32_t kParaOemId = 73;
constexpr uint32_t kParaReloadFlash = 80;
constexpr uint32_t kParaEnumWrite = 16392;
constexpr uint32_t kParaEnumRead = 16393;
constexpr uint32_t kEnumMax = 1280;  // the body of its datagram

// The byte count of a text write: `value`, or the text's length for -1
// (and for 0 where `zeroIsLength`); never beyond the text.
bool TextLength(const char* text, int32_t value, bool zeroIsLength, size_t& out) {
  const size_t have = std::strlen(text);
  if (value == -1 || (zeroIsLength && value == 0)) {
    out = have;
    return true;
  }
  if (value < 0 || size_t(value) > have + 1) return false;
  out = size_t(value);
  return true;
}

HRESULT CopyTextCut(const std::string& s, void* out, uint32_t size) {
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  if (size == 0) return 0;
  const size_t n = std::min<size_t>(s.size(), size - 1);
  std::memcpy(out, s.data(), n);
  static_cast<char*>(out)[n] = 0;
  return 0;
}

HRESULT GetBytes(GCam& cam, uint32_t para, void* out, uint32_t size, uint32_t extra) {
  if (out == nullptr || size == 0) return BRISOMATCAM_E_INVALIDARG;
  std::vector<uint8_t> reply;
  const int32_t none[4] = {0, 0, 0, 0};
  const HRESULT hr = cam.get(para, none, &reply, 0xffff, extra);
  if (hr < 0) return hr;
  if (!reply.empty()) std::memcpy(out, reply.data(), std::min<size_t>(reply.size(), size));
  return HRESULT(reply.size());
}

HRESULT GetValue(GCam& cam, uint32_t para, void* out, uint32_t size) {
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  if (size < 4) return kGigeMoreData;
  int32_t v = 0;
  const HRESULT hr = cam.getval(para, &v);
  if (hr >= 0) std::memcpy(out, &v, 4);
  return hr;
}

}  // namespace

HRESULT GigePutNamedValue(GCam& cam, const char* name, const char* text, int32_t value, int32_t& waitOverride) {
  if (name == nullptr) return BRISOMATCAM_E_POINTER;
  const std::string n = name;
  if (n == "gigetimeout") return cam.putval(kParaTimeout, value);
  if (n == "gvcptimeout") return cam.putval(GIGE_PARA_SET_TIMEOUT, value);
  if (n == "gvcpretry") return cam.putval(GIGE_PARA_SET_RETRY, value);
  if (n == "gvcplost") return cam.putval(GIGE_PARA_SET_LOST, value);
  if (n == "gvsplost") return cam.putval(GIGE_ENGINE_LOST, value);
  if (n == "gvspwaitpercent") {
    waitOverride = value;
    return cam.putval(GIGE_ENGINE_WAIT_PERCENT, value);
  }
  if (n == "oem" || n == "productdate" || n == "name") {
    if (text == nullptr) return BRISOMATCAM_E_INVALIDARG;
    size_t length;
    if (!TextLength(text, value, n == "name", length)) return BRISOMATCAM_E_INVALIDARG;
    const uint32_t para = n == "oem" ? kParaOem : n == "name" ? kParaName : kParaProductDate;
    return cam.putdata(para, reinterpret_cast<const uint8_t*>(text), length, 40);
  }
  if (n == "enum") {
    // The block is binary (a firmware image goes this way), so its length
    // is the value itself; -1 takes the length of a text.
    if (text == nullptr || value < -1) return BRISOMATCAM_E_INVALIDARG;
    const size_t length = value == -1 ? std::strlen(text) : size_t(value);
    if (length > kEnumMax) return BRISOMATCAM_E_INVALIDARG;
    return cam.putdata(kParaEnumWrite, reinterpret_cast<const uint8_t*>(text), length,
                       uint32_t(value * 80 / 1024 + 40));
  }
  if (n == "mac") {
    if (value != 6) return BRISOMATCAM_E_INVALIDARG;
    if (text == nullptr) return BRISOMATCAM_E_POINTER;
    return cam.putdata(GIGE_PARA_NEW_MAC, reinterpret_cast<const uint8_t*>(text), 6, 40);
  }
  if (n == "ip") {
    if (value != 49) return BRISOMATCAM_E_INVALIDARG;
    if (text == nullptr) return BRISOMATCAM_E_POINTER;
    return cam.putdata(GIGE_PARA_IP_SETTINGS, reinterpret_cast<const uint8_t*>(text), 49, 40);
  }
  if (n == "vendor") {
    if (value < 0 || value > 16 || value % 4 != 0) return BRISOMATCAM_E_INVALIDARG;
    if (text == nullptr && value != 0) return BRISOMATCAM_E_POINTER;
    int32_t words[4] = {0, 0, 0, 0};
    if (value != 0) std::memcpy(words, text, size_t(value));
    return cam.putvals(kParaVendor, words);
  }
  if (n == "reloadflash") return cam.putval(kParaReloadFlash, 0);
  return BRISOMATCAM_E_NOTIMPL;
}

HRESULT GigeGetNamedValue(GCam& cam, const char* name, void* out, uint32_t size, uint64_t caps) {
  if (name == nullptr) return BRISOMATCAM_E_POINTER;
  const std::string n = name;
  const GigeDescription& d = cam.Description();
  if (n == "gvcptimeout") return GetValue(cam, GIGE_PARA_SET_TIMEOUT, out, size);
  if (n == "gvcpretry") return GetValue(cam, GIGE_PARA_SET_RETRY, out, size);
  if (n == "gvcplost") return GetValue(cam, GIGE_PARA_SET_LOST, out, size);
  if (n == "gvspwaitpercent") return GetValue(cam, GIGE_ENGINE_WAIT_PERCENT, out, size);
  if (n == "gvsplost") return cam.Query("gvsplost", size, out);
  if (n == "oemid") {
    if ((caps & 0x80000) == 0) return BRISOMATCAM_E_NOTIMPL;
    return GetValue(cam, kParaOemId, out, size);
  }
  if (n == "productiondate") {
    if (d.pdate.size() == 8) return CopyTextCut(d.pdate, out, size);
    if (d.pdate.size() == 6) return CopyTextCut("20" + d.pdate, out, size);
    return BRISOMATCAM_E_UNEXPECTED;
  }
  if (n == "revision") return HRESULT(d.version);
  if (n == "hwversion") return CopyTextCut(d.hwver, out, size);
  if (n == "fwversion") return CopyTextCut(d.fwver, out, size);
  if (n == "fpgaversion") return CopyTextCut(d.fpgaver, out, size);
  if (n == "mcuversion") return d.mcuver.empty() ? BRISOMATCAM_E_NOTIMPL : CopyTextCut(d.mcuver, out, size);
  if (n == "name") return CopyTextCut(cam.Name(), out, size);
  if (n == "stat") return cam.Query("stat", size, out);
  if (n == "~oem" || n == "~productdate" || n == "~name") {
    const uint32_t para = n == "~oem" ? kParaOem : n == "~name" ? kParaName : kParaProductDate;
    return GetBytes(cam, para, out, size, 40);
  }
  if (n == "enum") return GetBytes(cam, kParaEnumRead, out, size, size * 40 / 1024 + 40);
  if (n == "ip") {
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    if (size < d.ip.size() + 1) return kGigeMoreData;
    std::memcpy(out, d.ip.c_str(), d.ip.size() + 1);
    return 0;
  }
  if (n == "mac") {
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    if (size < 6) return kGigeMoreData;
    std::memcpy(out, d.mac.data(), 6);
    return 6;
  }
  if (n == "hostip" || n == "packetsize" || n == "drelkapi" || n == "drelkdrv" || n == "nic" || n == "mbps" ||
      n == "pci" || n == "drvtime") {
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    return cam.Query(name, size, out);
  }
  if (n == "eepromsize") {
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    if (size < 4) return kGigeMoreData;
    std::memcpy(out, &d.eepromsize, 4);
    return 4;
  }
  return BRISOMATCAM_E_NOTIMPL;
}

}  // namespace bcam
