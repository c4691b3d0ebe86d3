// Global configuration from the registry, and the timer-resolution request.
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"

namespace bcam {

namespace {

std::wstring WideValueName(const char* name) {
  std::wstring w;
  for (; *name; ++name) w.push_back(wchar_t(static_cast<unsigned char>(*name)));
  return w;
}

std::optional<DWORD> QueryDword(HKEY key, const char* name) {
  DWORD type = 0, value = 0, size = sizeof(value);
  if (RegQueryValueExW(key, WideValueName(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value)) {
    return std::nullopt;
  }
  return value;
}

// A REG_SZ value up to its terminating zero, converted to the ANSI code page.
std::optional<std::string> QueryText(HKEY key, const char* name) {
  std::wstring wname = WideValueName(name);
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, wname.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
    return std::nullopt;
  }
  std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
  DWORD got = DWORD(buffer.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, wname.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  buffer.back() = L'\0';
  int n = WideCharToMultiByte(CP_ACP, 0, buffer.data(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string text(size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, buffer.data(), -1, text.data(), n, nullptr, nullptr);
  text.resize(size_t(n - 1));
  return text;
}

class RegistrySource final : public CfgSource {
 public:
  explicit RegistrySource(HKEY key) : key_(key) {}
  std::optional<uint32_t> Uint(const char* name) const override { return QueryDword(key_, name); }
  std::optional<int32_t> Int(const char* name) const override {
    auto v = QueryDword(key_, name);
    if (!v) return std::nullopt;
    return int32_t(*v);
  }
  std::optional<bool> Bool(const char* name) const override { return RegCfgBool(key_, name); }
  std::optional<std::string> Text(const char* name) const override {
    auto t = QueryText(key_, name);
    if (!t || t->empty()) return std::nullopt;
    return t;
  }

 private:
  HKEY key_;
};

}  // namespace

std::string RegCfgString(HKEY key, const char* name) { return QueryText(key, name).value_or(std::string()); }

std::optional<bool> RegCfgBool(HKEY key, const char* name) {
  if (auto v = QueryDword(key, name)) return *v != 0;
  if (auto t = QueryText(key, name)) return ParseCfgBool(*t);
  return std::nullopt;
}

std::optional<uint32_t> RegCfgUint(HKEY key, const char* name) { return QueryDword(key, name); }

void DllCfgRegistry(HKEY key) { DllCfg(RegistrySource(key)); }

void SetPreciseTimer() {
  using SetTimerResolution = LONG(WINAPI*)(ULONG requested, BOOLEAN set, ULONG * actual);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");  // always mapped
  if (!ntdll) return;
  auto fn =
      reinterpret_cast<SetTimerResolution>(reinterpret_cast<void*>(GetProcAddress(ntdll, "ZwSetTimerResolution")));
  if (!fn) return;
  ULONG actual = 0;
  fn(1, TRUE, &actual);
  BCAM_LOG_DEBUG("SetPreciseTimer", "actual = %u", unsigned(actual));
}

}  // namespace bcam
