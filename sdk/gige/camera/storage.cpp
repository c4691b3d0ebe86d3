#include "gige/camera/storage.h"

#include <algorithm>
#include <cstring>

#include "foundation/log/log.h"
#include "gige/control/cam.h"
#include "gige/camera/rules.h"
#include "gige/wire/bytes.h"
#include "gige/wire/wire.h"

namespace bcam {

namespace {

constexpr uint32_t kParaEepromRead = 16400;
constexpr uint32_t kParaEepromWrite = 16401;
constexpr uint32_t kParaFlashRead = 4;
constexpr uint32_t kParaFlashWrite = 5;
constexpr uint32_t kParaFlashErase = 6;
constexpr uint32_t kParaFlashStatus = 7;
constexpr uint32_t kParaZoneStatus = 16391;
constexpr uint32_t kParaZoneRead = 0x4004;
constexpr uint32_t kParaZoneWrite = 0x4005;
constexpr uint32_t kParaZoneErase = 0x4006;
constexpr uint32_t kParaUartEnable = 8300;
constexpr uint32_t kParaUartWrite = 8303;
constexpr uint32_t kParaUartRead = 8304;

bool PlainZone(uint32_t z) { return z == 3 || z == 255; }

HRESULT Bad(const char* tag, uint32_t address, uint32_t length) {
  BCAM_LOG_ERROR(tag, "bad, addr = %u, len = %u", address, length);
  return BRISOMATCAM_E_INVALIDARG;
}

// The checks of a read or write on a zone-addressed flash zone.
HRESULT CheckZone(const GigeDescription& d, uint32_t z, uint32_t address, uint32_t length) {
  if (z >= d.flashzones.size()) {
    BCAM_LOG_ERROR("bRwcFlash", "bad, zone = %u", z);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (address % kGigeBlock != 0 || length % kGigeBlock != 0) return Bad("bRwcFlash", address, length);
  const uint32_t size = d.flashzones[z];
  if (address >= size || length > size || uint64_t(address) + length > size) {
    BCAM_LOG_ERROR("bRwcFlash", "out of range, addr = %u, len = %u, size = %u", address, length, size);
    return BRISOMATCAM_E_INVALIDARG;
  }
  return length == 0 ? BRISOMATCAM_E_INVALIDARG : BRISOMATCAM_S_OK;
}

// A get whose reply is a block: at most `length` bytes copied, the reply's
// length returned.
HRESULT GetBlock(GCam& cam, uint32_t para, const int32_t (&values)[4], void* buffer, uint32_t length, uint32_t extra) {
  std::vector<uint8_t> reply;
  const HRESULT hr = cam.get(para, values, &reply, 0xffff, extra);
  if (hr < 0) return hr;
  // An empty reply copies nothing (its data may be null).
  if (!reply.empty()) std::memcpy(buffer, reply.data(), std::min<size_t>(reply.size(), length));
  return HRESULT(reply.size());
}

uint32_t Load32(const uint8_t* p) { return GigeLoad32(p); }

}  // namespace

HRESULT GigeReadEeprom(GCam& cam, uint32_t address, void* buffer, uint32_t length) {
  const uint32_t size = cam.Description().eepromsize;
  if (size == 0) {
    BCAM_LOG_ERROR("bRdEEPROM", "zero, eeprom = %u", size);
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (address >= size) {
    BCAM_LOG_ERROR("bRdEEPROM", "out of range, addr = %u, eeprom = %u", address, size);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (uint64_t(address) + length >= size) length = size - address;
  if (buffer == nullptr) return BRISOMATCAM_E_INVALIDARG;
  auto* out = static_cast<uint8_t*>(buffer);
  for (uint32_t done = 0; done < length;) {
    const uint32_t n = std::min(length - done, kGigeBlock);
    const int32_t values[4] = {int32_t(n), int32_t(address + done), 0, 0};
    std::vector<uint8_t> reply;
    HRESULT hr = cam.get(kParaEepromRead, values, &reply, 0xffff, n * 5 / 128 + 40);
    if (hr >= 0 && reply.size() != n) hr = BRISOMATCAM_E_FAIL;
    if (hr < 0) {
      BCAM_LOG_ERROR("bRdEEPROM", "hr = 0x%08x", unsigned(hr));
      return hr;
    }
    std::memcpy(out + done, reply.data(), n);
    done += n;
  }
  BCAM_LOG_DEBUG("bRdEEPROM", "ok, %u", length);
  return HRESULT(length);
}

HRESULT GigeWriteEeprom(GCam& cam, uint32_t address, const void* data, uint32_t length) {
  const uint32_t size = cam.Description().eepromsize;
  if (size == 0) {
    BCAM_LOG_ERROR("bWrEEPROM", "zero, eeprom = %u", size);
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (address >= size || length > size || uint64_t(address) + length > size) {
    BCAM_LOG_ERROR("bWrEEPROM", "out of range, addr = %u, bufferlen = %u, eeprom = %u", address, length, size);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (data == nullptr) return BRISOMATCAM_E_INVALIDARG;
  const auto* in = static_cast<const uint8_t*>(data);
  for (uint32_t done = 0; done < length;) {
    const uint32_t n = std::min(length - done, kGigeBlock);
    const int32_t values[4] = {int32_t(n), int32_t(address + done), 0, 0};
    if (const HRESULT hr = cam.putblock(kParaEepromWrite, values, in + done, n, n * 5 / 64 + 40); hr < 0) {
      BCAM_LOG_ERROR("bWrEEPROM", "hr = 0x%08x", unsigned(hr));
      return hr;
    }
    done += n;
  }
  BCAM_LOG_DEBUG("bWrEEPROM", "ok, %u", length);
  return HRESULT(length);
}

HRESULT GigeFlash(GCam& cam, uint32_t action, uint32_t address, uint32_t length, void* buffer) {
  const GigeDescription& d = cam.Description();
  const uint32_t z = action >> 24;
  const uint32_t op = action & 0xffffff;
  const bool plain = PlainZone(z);
  const int32_t none[4] = {0, 0, 0, 0};
  switch (op) {
    case 0:
      if (z >= d.flashzones.size()) return BRISOMATCAM_E_INVALIDARG;
      return HRESULT(d.flashzones[z]);
    case 1:
      return HRESULT(d.flashblock);
    case 2:
      return HRESULT(kGigeBlock);
    case 3: {
      if (!plain && z >= d.flashzones.size()) return BRISOMATCAM_E_INVALIDARG;
      int32_t busy = 0;
      const HRESULT hr = cam.getval(plain ? kParaFlashStatus : kParaZoneStatus, &busy);
      if (hr < 0) return hr;
      return busy != 0 ? kGigeFlashBusy : 0;
    }
    case 4: {
      if (buffer == nullptr || address % kGigeBlock != 0 || length > kGigeBlock) {
        BCAM_LOG_ERROR("bRwcFlash", "bad, addr = %u, len = %u, p = %p", address, length, buffer);
        return BRISOMATCAM_E_INVALIDARG;
      }
      if (!plain)
        if (const HRESULT hr = CheckZone(d, z, address, length); hr != 0) return hr;
      if (length == 0) return BRISOMATCAM_E_INVALIDARG;
      const int32_t values[4] = {int32_t(address), 0, 0, 0};
      return GetBlock(cam, plain ? kParaFlashRead : kParaZoneRead + z * 0x10000, values, buffer, length,
                      length * 5 / 1024);
    }
    case 5: {
      if (buffer == nullptr || address % kGigeBlock != 0 || length > kGigeBlock)
        return Bad("bRwcFlash", address, length);
      if (!plain)
        if (const HRESULT hr = CheckZone(d, z, address, length); hr != 0) return hr;
      const int32_t values[4] = {int32_t(address), 0, 0, 0};
      return cam.putblock(plain ? kParaFlashWrite : kParaZoneWrite + z * 0x10000, values,
                          static_cast<const uint8_t*>(buffer), length, 0);
    }
    case 6: {
      if (plain) {
        const int32_t values[4] = {0, 0, z == 3 ? 1 : 0, 0};
        return cam.putvals(kParaFlashErase, values);
      }
      if (z >= d.flashzones.size()) {
        BCAM_LOG_ERROR("bRwcFlash", "bad, zone = %u", z);
        return BRISOMATCAM_E_INVALIDARG;
      }
      if (d.flashblock == 0 || address % d.flashblock != 0 || length % d.flashblock != 0)
        return Bad("bRwcFlash", address, length);
      const uint32_t size = d.flashzones[z];
      if (address >= size || length > size || uint64_t(address) + length > size) {
        BCAM_LOG_ERROR("bRwcFlash", "out of range, addr = %u, len = %u, size = %u", address, length, size);
        return BRISOMATCAM_E_INVALIDARG;
      }
      const int32_t values[4] = {int32_t(address), int32_t(length), 0, 0};
      return cam.putvals(kParaZoneErase + z * 0x10000, values);
    }
    case 84:
      return 3000;
    default:
      (void)none;
      return Bad("bRwcFlash", address, length);
  }
}

bool GigeFlashBased(const GCam& cam) {
  const auto& zones = cam.Description().flashzones;
  return zones.size() > 1 && zones[1] != 0;
}

HRESULT GigeReadDefect(GCam& cam, std::vector<uint8_t>& table) {
  const uint32_t size = cam.Description().eepromsize;
  const bool flash = GigeFlashBased(cam);
  if (!flash && size == 0) {
    BCAM_LOG_ERROR("bReadDefect", "zero, eeprom = %u", size);
    return BRISOMATCAM_E_NOTIMPL;
  }
  std::vector<uint8_t> first(kGigeBlock);
  const HRESULT hr = flash ? GigeFlash(cam, 4 | 1u << 24, 0, kGigeBlock, first.data())
                           : GigeReadEeprom(cam, 0, first.data(), kGigeBlock);
  if (hr != HRESULT(kGigeBlock)) return 0;
  const uint32_t want = Load32(first.data());
  if (want < 1 || want > kGigeDefectMax || (!flash && want > size)) {
    if (flash)
      BCAM_LOG_ERROR("bReadDefect", "bad, want = %u", want);
    else
      BCAM_LOG_ERROR("bReadDefect", "bad, want = %u, eeprom = %u", want, size);
    return 0;
  }
  if (want <= kGigeBlock) {
    table.assign(first.begin(), first.begin() + want);
    return HRESULT(want);
  }
  table.assign((want + kGigeBlock - 1) / kGigeBlock * kGigeBlock, 0);
  std::copy(first.begin(), first.end(), table.begin());
  if (flash) {
    for (uint32_t at = kGigeBlock; at < table.size(); at += kGigeBlock)
      if (GigeFlash(cam, 4 | 1u << 24, at, kGigeBlock, table.data() + at) != HRESULT(kGigeBlock)) return 0;
  } else if (GigeReadEeprom(cam, kGigeBlock, table.data() + kGigeBlock, want - kGigeBlock) !=
             HRESULT(want - kGigeBlock)) {
    return 0;
  }
  table.resize(want);
  return HRESULT(want);
}

HRESULT GigeUartWrite(GCam& cam, const uint8_t* data, uint32_t length) {
  if (!GigeListed(cam.Description(), kParaUartEnable)) return BRISOMATCAM_E_NOTIMPL;
  if (data == nullptr) return BRISOMATCAM_E_INVALIDARG;
  return cam.putdata(kParaUartWrite, data, length % 65536, 0);
}

HRESULT GigeUartRead(GCam& cam, uint8_t* buffer, uint32_t length) {
  if (!GigeListed(cam.Description(), kParaUartEnable)) return BRISOMATCAM_E_NOTIMPL;
  length %= 65536;
  if (buffer == nullptr || length == 0) return BRISOMATCAM_E_INVALIDARG;
  const int32_t none[4] = {0, 0, 0, 0};
  return GetBlock(cam, kParaUartRead, none, buffer, length, 0);
}

namespace {

// clang-format off
// Paras of the I/O types by write type (read type = write type - 1); 0 for
// none. Index: the write type / 2.
constexpr uint32_t kIoParas[] = {
    0, 8280, 8281, 8282, 8283, 8284, 8285, 8286, 8287, 8288, 8289, 8290, 8291, 8292, 8293, 8294,
    8295, 8296, 8297, 8298, 8299, 8300, 8301, 8302, 8305, 8306, 8307, 8308, 8310, 8311, 8312, 8313,
    8314, 8315, 8316, 8317, 8318,
};
// clang-format on

// Types of the table that exist only in one direction.
bool IoTypeKnown(unsigned type) {
  if (type == 0 || type > 71) return false;
  if (type == 2 || type == 23 || type == 57 || type == 60 || type == 68 || type == 70) return false;
  if (type > 66 && type % 2 == 0) return false;
  return true;
}

// Types that concern the camera as a whole and go without the line.
bool WholeCamera(unsigned type) {
  switch (type) {
    case 9:
    case 10:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 29:
    case 30:
    case 47:
    case 48:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
      return true;
    default:
      return false;
  }
}

}  // namespace

uint32_t GigeIoPara(unsigned type) {
  if (!IoTypeKnown(type)) return 0;
  const unsigned index = (type + 1) / 2;
  return index < std::size(kIoParas) ? kIoParas[index] : 0;
}

HRESULT GigeIoControl(GCam& cam, unsigned line, unsigned type, int32_t value, int32_t* out, uint8_t* triggerSource) {
  const uint32_t para = GigeIoPara(type);
  if (para == 0) return BRISOMATCAM_E_INVALIDARG;
  const bool whole = WholeCamera(type);
  if (type % 2 == 1) {
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    return whole ? cam.getvalarg(para, 0, out) : cam.getvalarg(para, int32_t(line), out);
  }
  if (type == 14 && triggerSource != nullptr) *triggerSource = uint8_t(value);
  if (whole) return cam.putval(para, value);
  const int32_t values[4] = {int32_t(line), value, 0, 0};
  return cam.putvals(para, values);
}

}  // namespace bcam
