// EEPROM form of the configuration store: the "CFBZ" blob.
#include "foundation/store/implcfg_eeprom.h"

#include <bzlib.h>

#include <boost/property_tree/ptree.hpp>
#include <cstring>

#include "foundation/store/implcfg.h"
#include "foundation/store/implcfg_text.h"
#include "foundation/log/log.h"

namespace bcam {
namespace {

constexpr uint8_t kSignature[4] = {'C', 'F', 'B', 'Z'};

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

uint32_t GetLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The store's EEPROM address: its argument in decimal, 0 when empty. Loading
// and saving read it the same way, so a blob is always looked for where it
// was written.
bool StoreAddress(const std::string& arg, uint32_t& addr, const char* op) {
  if (arg.empty()) {
    addr = 0;
    return true;
  }
  if (auto v = ParseDecimal<uint32_t>(arg)) {
    addr = *v;
    return true;
  }
  BCAM_LOG_ERROR(op, "bad address %s", arg.c_str());
  return false;
}

bool FitsEeprom(EepromPort& eeprom, uint64_t addr, uint64_t length, const char* op) {
  uint32_t size = eeprom.size();
  if (size == 0 || addr + length <= size) return true;
  BCAM_LOG_ERROR(op, "%llu bytes at %llu past the eeprom end %u", (unsigned long long)length, (unsigned long long)addr,
                 size);
  return false;
}

}  // namespace

std::vector<uint8_t> EncodeCfbz(std::string_view ini) {
  std::vector<uint8_t> blob;
  if (ini.empty() || ini.size() > kCfbzMaxLength) {
    BCAM_LOG_ERROR("dump_to_eeprom", "text length %zu", ini.size());
    return blob;
  }
  unsigned int capacity = unsigned(ini.size() * 11 / 10 + 1024);
  blob.resize(kCfbzHeaderBytes + capacity);
  unsigned int n = capacity;
  int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(blob.data() + kCfbzHeaderBytes), &n,
                                    const_cast<char*>(ini.data()), unsigned(ini.size()), 9, 0, 30);
  if (rc != BZ_OK || n == 0 || n > kCfbzMaxLength) {
    BCAM_LOG_ERROR("dump_to_eeprom", "compress, bz = %d, n = %u", rc, n);
    blob.clear();
    return blob;
  }
  blob.resize(kCfbzHeaderBytes + n);
  std::memcpy(blob.data(), kSignature, 4);
  PutLe32(blob.data() + 4, n);
  PutLe32(blob.data() + 8, uint32_t(ini.size()));
  return blob;
}

bool ReadCfbz(EepromPort& eeprom, uint32_t addr, std::string& ini) {
  uint8_t header[kCfbzHeaderBytes];
  int32_t got = eeprom.read(addr, header, kCfbzHeaderBytes);
  if (got != int32_t(kCfbzHeaderBytes) || std::memcmp(header, kSignature, 4) != 0) {
    BCAM_LOG_ERROR("init_eeprom", "bad header, hr = %d", int(got));
    return false;
  }
  uint32_t n = GetLe32(header + 4), textLength = GetLe32(header + 8);
  BCAM_LOG_DEBUG("init_eeprom", "inlen = %u, outlen = %u", textLength, n);
  if (n < 1 || n > kCfbzMaxLength || textLength < 1 || textLength > kCfbzMaxLength) {
    BCAM_LOG_ERROR("init_eeprom", "bad length, %u, %u", textLength, n);
    return false;
  }
  if (!FitsEeprom(eeprom, uint64_t(addr) + kCfbzHeaderBytes, n, "init_eeprom")) return false;
  std::vector<uint8_t> body(n);
  got = eeprom.read(addr + kCfbzHeaderBytes, body.data(), n);
  if (got != int32_t(n)) {
    BCAM_LOG_ERROR("init_eeprom", "short read, hr = %d", int(got));
    return false;
  }
  ini.assign(textLength, '\0');
  unsigned int out = textLength;
  int rc = BZ2_bzBuffToBuffDecompress(ini.data(), &out, reinterpret_cast<char*>(body.data()), n, 0, 0);
  if (rc != BZ_OK || out != textLength) {
    BCAM_LOG_ERROR("init_eeprom", "decompress, bz = %d, %u", rc, out);
    ini.clear();
    return false;
  }
  return true;
}

void Implcfg::init_eeprom(EepromPort& eeprom) {
  if (!tree_ || backend != 'e') return;
  uint32_t addr = 0;
  if (!StoreAddress(arg, addr, "init_eeprom")) return;
  BCAM_LOG_DEBUG("init_eeprom", "addr = %u", addr);
  std::string ini;
  ReadCfbz(eeprom, addr, ini);
  CfgStr(ini, 'i', *tree_);  // empty after a failure: the tree stays as it was
}

HRESULT Implcfg::dump_to_eeprom(EepromPort& eeprom, int64_t address) {
  if (!tree_) {
    BCAM_LOG_ERROR("dump_to_eeprom", "no store");
    return BRISOMATCAM_E_INVALIDARG;
  }
  std::string ini;
  if (!CfgToText(*tree_, 'i', ini, "dump_to_eeprom")) return BRISOMATCAM_E_FAIL;
  if (ini.empty()) {
    BCAM_LOG_DEBUG("dump_to_eeprom", "empty");
    return BRISOMATCAM_E_FAIL;
  }
  uint32_t addr = 0;
  if (address == -1) {
    if (!StoreAddress(arg, addr, "dump_to_eeprom")) return BRISOMATCAM_E_INVALIDARG;
  } else if (address < 0 || address > int64_t(UINT32_MAX)) {
    BCAM_LOG_ERROR("dump_to_eeprom", "bad address %lld", (long long)address);
    return BRISOMATCAM_E_INVALIDARG;
  } else {
    addr = uint32_t(address);
  }
  std::vector<uint8_t> blob = EncodeCfbz(ini);
  if (blob.empty()) return BRISOMATCAM_E_FAIL;
  if (!FitsEeprom(eeprom, addr, blob.size(), "dump_to_eeprom")) return BRISOMATCAM_E_INVALIDARG;
  HRESULT hr = eeprom.write(addr, blob.data(), uint32_t(blob.size()));
  if (hr < 0 && LogErrorOn()) LogPrintf("%s: write, hr = 0x%08x", "dump_to_eeprom", unsigned(hr));
  return hr;
}

}  // namespace bcam
