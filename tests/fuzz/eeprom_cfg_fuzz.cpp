// libFuzzer target over the accessories' settings blob: the input is the
// EEPROM's content from address 0. A load gives nothing or at most 128
// settings bytes; what it gives, saved again and loaded, comes back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/store/eeprom_cfg_blob.h"
#include "foundation/log/log.h"

namespace {

using namespace bcam;

class InputEeprom final : public EepromPort {
 public:
  InputEeprom(const uint8_t* data, size_t size) : bytes(data, data + size) {}
  int32_t read(uint32_t addr, void* buf, uint32_t len) override {
    if (addr >= bytes.size()) return 0;
    const uint32_t n = std::min<uint32_t>(len, uint32_t(bytes.size() - addr));
    std::memcpy(buf, bytes.data() + addr, n);
    return int32_t(n);
  }
  HRESULT write(uint32_t addr, const void* data, uint32_t len) override {
    if (addr + uint64_t(len) > bytes.size()) bytes.resize(addr + len);
    std::memcpy(bytes.data() + addr, data, len);
    return 0;
  }
  uint32_t size() override { return uint32_t(bytes.size()); }
  std::vector<uint8_t> bytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LogFlags = 0;
  InputEeprom eeprom(data, size);
  const EepromCfg cfg = LoadEEPROMCfg(eeprom);
  if (cfg.bytes.size() > kEepromCfgReadLimit) __builtin_trap();
  if (cfg.bytes.empty()) {
    if (cfg.version != 0) __builtin_trap();
    return 0;
  }
  InputEeprom copy(nullptr, 0);
  SaveEEPROMCfg(copy, cfg.version, cfg.bytes.data(), uint32_t(cfg.bytes.size()), 1024);
  const EepromCfg again = LoadEEPROMCfg(copy);
  // A save may not fit the read limit (incompressible settings); when it
  // loads, it is the same.
  if (!again.bytes.empty() && (again.bytes != cfg.bytes || again.version != cfg.version)) __builtin_trap();
  return 0;
}
