// Shared pieces of the configuration-store tests: id texts in the build's
// character type, a scratch directory, the global defaults restored after
// each test, an in-memory EEPROM with the USB user-area offset and an
// in-memory registry.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "foundation/ids/camera_id.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/store/implcfg_eeprom.h"
#include "foundation/store/implcfg_registry.h"
#include "foundation/log/log.h"

// Host tools (bzip2, python3) are run only by the native Linux build.
#if !defined(_WIN32) && defined(__x86_64__)
#define CONFIG_HOST_TOOLS 1
#else
#define CONFIG_HOST_TOOLS 0
#endif

namespace cfgtest {

inline bcam::IdText Id(const char* s) {
  bcam::IdText t;
  for (; *s; ++s) t.push_back(BrisomatcamChar(static_cast<unsigned char>(*s)));
  return t;
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// Each test gets fresh globals, log flags and a scratch directory.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = bcam::Settings();
    savedFlags_ = bcam::LogFlagsNow();
    bcam::LogFlags = bcam::LOG_ERROR | bcam::LOG_DEBUG;  // every log path runs
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
#if defined(_WIN32)
    std::filesystem::path root = std::string("Z:") + BRISOMATCAM_BINARY_DIR;
#else
    std::filesystem::path root = BRISOMATCAM_BINARY_DIR;
#endif
    dir_ = root / "config-scratch" / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    bcam::Settings() = saved_;
    bcam::LogFlags = savedFlags_;
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  // A store whose ini file holds `ini`.
  std::unique_ptr<bcam::Implcfg> StoreWithIni(const std::string& ini, const char* file = "store.ini") {
    WriteFile(dir_ / file, ini);
    return std::make_unique<bcam::Implcfg>(bcam::CfgModel{"M1"}, Id(("ini=" + Path(file)).c_str()).c_str());
  }

  std::filesystem::path dir_;

 private:
  bcam::DllSettings saved_;
  uint32_t savedFlags_ = 0;
};

// A camera EEPROM: the device's own records in the first 192 bytes, the user
// area after them. Addresses given to the port are user-area addresses, as
// the camera object's read_EEPROM/write_EEPROM take them.
class SimEeprom : public bcam::EepromPort {
 public:
  static constexpr uint32_t kUserOffset = 192;
  explicit SimEeprom(uint32_t deviceBytes = 8192) : mem(deviceBytes, 0xFF) {
    for (uint32_t i = 0; i < kUserOffset; ++i) mem[i] = uint8_t(i * 7 + 3);  // device records
  }
  int32_t read(uint32_t addr, void* buf, uint32_t len) override {
    ++reads;
    if (uint64_t(addr) + len > size()) return int32_t(BRISOMATCAM_E_INVALIDARG);
    std::memcpy(buf, mem.data() + kUserOffset + addr, len);
    return int32_t(len);
  }
  HRESULT write(uint32_t addr, const void* data, uint32_t len) override {
    if (failWrites || uint64_t(addr) + len > size()) return BRISOMATCAM_E_GEN_FAILURE;
    std::memcpy(mem.data() + kUserOffset + addr, data, len);
    return BRISOMATCAM_S_OK;
  }
  uint32_t size() override { return uint32_t(mem.size()) - kUserOffset; }

  std::vector<uint8_t> User(uint32_t addr, uint32_t len) const {
    auto at = mem.begin() + kUserOffset + addr;
    return std::vector<uint8_t>(at, at + len);
  }
  bool DeviceRecordsIntact() const {
    for (uint32_t i = 0; i < kUserOffset; ++i)
      if (mem[i] != uint8_t(i * 7 + 3)) return false;
    return true;
  }

  std::vector<uint8_t> mem;
  int reads = 0;
  bool failWrites = false;
};

// A registry key in memory, with the value types the store tells apart.
struct MemRegistryData {
  std::map<std::string, uint32_t> dwords;
  std::map<std::string, std::vector<uint8_t>> binaries;
  std::map<std::string, std::string> strings;  // REG_SZ: neither dword nor blob
};

class MemRegistry : public bcam::CfgRegistry {
 public:
  explicit MemRegistry(MemRegistryData& d) : d_(d) {}
  bool QueryDword(const std::string& name, uint32_t& value) override {
    auto it = d_.dwords.find(name);
    if (it == d_.dwords.end()) return false;
    value = it->second;
    return true;
  }
  bool QueryBytes(const std::string& name, std::vector<uint8_t>& bytes) override {
    if (auto it = d_.binaries.find(name); it != d_.binaries.end()) {
      bytes = it->second;
      return true;
    }
    if (auto it = d_.dwords.find(name); it != d_.dwords.end()) {
      bytes.assign(4, 0);
      std::memcpy(bytes.data(), &it->second, 4);
      return true;
    }
    if (auto it = d_.strings.find(name); it != d_.strings.end()) {
      bytes.assign(it->second.begin(), it->second.end());
      return true;
    }
    return false;
  }
  bool SetDword(const std::string& name, uint32_t value) override {
    d_.binaries.erase(name);
    d_.dwords[name] = value;
    return true;
  }
  bool SetBinary(const std::string& name, const std::vector<uint8_t>& bytes) override {
    d_.dwords.erase(name);
    d_.binaries[name] = bytes;
    return true;
  }

 private:
  MemRegistryData& d_;
};

// A global locale with comma decimals and dot grouping, as a host program
// might set for the whole process; the previous one comes back at the end.
class CommaLocale {
 public:
  CommaLocale() : saved_(std::locale::global(std::locale(std::locale::classic(), new Punct))) {}
  ~CommaLocale() { std::locale::global(saved_); }

 private:
  struct Punct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::locale saved_;
};

}  // namespace cfgtest
