// libFuzzer target over the per-camera configuration store: a CFBZ blob as
// an EEPROM holds it (header, lengths, bzip2 body) read into the store, or
// an ini or json text read from its file; then every typed read of the
// store over the keys the camera code asks for and the keys the input
// brings, the text forms written back, and a blob written, read back and
// compared.
//
// Input: byte 0 the road (bits 0-1: 0 EEPROM blob, 1 ini file, 2 json
// file, 3 ini text), then the blob or the text.
#include <boost/property_tree/ptree.hpp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/store/implcfg.h"
#include "foundation/store/implcfg_eeprom.h"
#include "foundation/log/log.h"
#include "scratch_dir.h"

namespace {

using namespace bcam;

// An EEPROM of the input's bytes from address 0, writable.
class FuzzEeprom final : public EepromPort {
 public:
  explicit FuzzEeprom(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int32_t read(uint32_t addr, void* buf, uint32_t len) override {
    if (addr >= bytes_.size()) return 0;
    const uint32_t n = std::min<uint32_t>(len, uint32_t(bytes_.size() - addr));
    std::memcpy(buf, bytes_.data() + addr, n);
    return int32_t(n);
  }
  HRESULT write(uint32_t addr, const void* data, uint32_t len) override {
    if (uint64_t(addr) + len > 0x100000) return BRISOMATCAM_E_INVALIDARG;
    if (bytes_.size() < addr + len) bytes_.resize(addr + len);
    std::memcpy(bytes_.data() + addr, data, len);
    return BRISOMATCAM_S_OK;
  }
  uint32_t size() override { return 0x100000; }

 private:
  std::vector<uint8_t> bytes_;
};

std::basic_string<BrisomatcamChar> Wide(const std::string& s) {
  return std::basic_string<BrisomatcamChar>(s.begin(), s.end());
}

// Keys the camera code reads, and what the input's tree holds.
constexpr const char* kKeys[] = {
    "Binning",        "Skip",    "FrameRate",  "Bandwidth",    "Fan",        "TEC",
    "TECTarget",      "Heat",    "BlackLevel", "PseudoEnable", "LevelRange", "LevelRangeLow",
    "LevelRangeHigh", "Precise", "ExpoTime",   "Gain",         "a.b",        ""};

void ReadEverything(Implcfg& store, const std::string& key) {
  const char* k = key.c_str();
  store.GetInt(k, 7);
  store.GetIntRange(k, 7, -100, 100);
  store.GetUintRange(k, 7, 0, 0xFFFFFFFF);
  store.GetU16(k, 7, 0, 1000);
  store.GetU8(k, 7, 1, 4);
  store.GetBool(k);
  store.GetNumber(k, 7);
  store.GetBlob(k);
  uint32_t place = 0;
  store.TryGetUint(k, place, 3, 9);
  if (place != 0 && (place < 3 || place > 9)) __builtin_trap();
}

void Exercise(Implcfg& store) {
  for (const char* key : kKeys) ReadEverything(store, key);
  store.GetPseudoEnable();
  for (uint8_t mode : {0, 1, 3}) store.GetPrecise(mode, 2, 5);
  if (const CfgTree* tree = store.Tree()) {
    for (const auto& [name, child] : *tree) {
      ReadEverything(store, name);
      for (const auto& [sub, leaf] : child) ReadEverything(store, name + "." + sub);
    }
    std::string text;
    CfgToText(*tree, 'i', text, "fuzz");
    CfgToText(*tree, 'j', text, "fuzz");
  }
  // Writes over what was read, then the whole store as a blob, read back.
  store.PutU8("Binning", 2);
  store.PutBlob("Blob", "\x01\xff", 2);
  if (store.GetBlob("Blob") != std::vector<uint8_t>{1, 0xff}) __builtin_trap();
  FuzzEeprom eeprom({});
  if (store.dump_to_eeprom(eeprom, 64) == BRISOMATCAM_S_OK && store.Tree()) {
    std::string written, again;
    CfgToText(*store.Tree(), 'i', written, "fuzz");
    if (!ReadCfbz(eeprom, 64, again)) __builtin_trap();
    if (again != written) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LogFlags = 0;
  if (size < 1) return 0;
  const int road = data[0] & 3;
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  if (road == 0) {
    Implcfg store(CfgModel{"fuzz"}, Wide("eeprom=0").c_str());
    FuzzEeprom eeprom(std::vector<uint8_t>(body.begin(), body.end()));
    std::string ini;
    ReadCfbz(eeprom, 0, ini);
    store.init_eeprom(eeprom);
    Exercise(store);
  } else if (road == 3) {
    CfgTree tree;
    CfgStr(body, 'i', tree);
  } else {
    const auto path = fuzz::ScratchPath(road == 1 ? "store.ini" : "store.json");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << body;
    Implcfg store(CfgModel{"fuzz"}, Wide((road == 1 ? "ini=" : "json=") + path.string()).c_str());
    Exercise(store);
  }
  return 0;
}
