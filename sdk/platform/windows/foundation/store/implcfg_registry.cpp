// The registry source of the configuration store: a key of HKEY_CURRENT_USER.
#include <windows.h>

#include "foundation/store/implcfg_registry.h"
#include "foundation/log/log.h"

namespace bcam {
namespace {

std::wstring WideName(const std::string& name) {
  int n = MultiByteToWideChar(CP_ACP, 0, name.c_str(), int(name.size()), nullptr, 0);
  std::wstring w(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, name.c_str(), int(name.size()), w.data(), n);
  return w;
}

class WinCfgRegistry final : public CfgRegistry {
 public:
  explicit WinCfgRegistry(HKEY key) : key_(key) {}
  ~WinCfgRegistry() override { RegCloseKey(key_); }

  bool QueryDword(const std::string& name, uint32_t& value) override {
    DWORD type = 0, v = 0, size = sizeof(v);
    LONG rc = RegQueryValueExW(key_, WideName(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&v), &size);
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != 4) return false;
    value = v;
    return true;
  }

  bool QueryBytes(const std::string& name, std::vector<uint8_t>& bytes) override {
    std::wstring w = WideName(name);
    DWORD size = 0;
    if (RegQueryValueExW(key_, w.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return false;
    bytes.resize(size);
    LONG rc = RegQueryValueExW(key_, w.c_str(), nullptr, nullptr, size ? bytes.data() : nullptr, &size);
    if (rc != ERROR_SUCCESS) return false;
    bytes.resize(size);
    return true;
  }

  bool SetDword(const std::string& name, uint32_t value) override {
    DWORD v = value;
    return Set(name, REG_DWORD, &v, sizeof(v));
  }

  bool SetBinary(const std::string& name, const std::vector<uint8_t>& bytes) override {
    return Set(name, REG_BINARY, bytes.data(), DWORD(bytes.size()));
  }

 private:
  bool Set(const std::string& name, DWORD type, const void* data, DWORD size) {
    LONG rc = RegSetValueExW(key_, WideName(name).c_str(), 0, type, static_cast<const BYTE*>(data), size);
    if (rc != ERROR_SUCCESS && LogErrorOn()) LogPrintf("%s: %s, rc = %ld", "dump", name.c_str(), long(rc));
    return rc == ERROR_SUCCESS;
  }

  HKEY key_;
};

}  // namespace

std::unique_ptr<CfgRegistry> OpenCfgRegistry(const std::string& path) {
  HKEY key = nullptr;
  LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, WideName(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) {
    BCAM_LOG_ERROR("Implcfg", "%s, rc = %ld", path.c_str(), long(rc));
    return nullptr;
  }
  return std::make_unique<WinCfgRegistry>(key);
}

}  // namespace bcam
