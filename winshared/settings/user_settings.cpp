#include "settings/user_settings.h"

#include <cwchar>

namespace bcam::winshared {

namespace {

wchar_t g_key[96] = L"Software\\Brisomat\\twain";

// Reads a 4-byte REG_DWORD: 1 read, 0 value missing or of another form,
// -1 key missing.
int ReadDword(const wchar_t* name, DWORD& value) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, g_key, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD type = 0, size = sizeof(value);
  const LSTATUS status = ::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(DWORD) ? 1 : 0;
}

void WriteDword(const wchar_t* name, DWORD value) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, g_key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
    return;
  }
  ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  ::RegCloseKey(key);
}

}  // namespace

void SetSettingsSubkey(const wchar_t* subkey) { swprintf(g_key, 96, L"Software\\%ls\\%ls", L"Brisomat", subkey); }

const wchar_t* SettingsKey() { return g_key; }

DWORD RegReadBool(const wchar_t* name, DWORD defaultValue) {
  DWORD value = 0;
  const int read = ReadDword(name, value);
  if (read < 0) return defaultValue;
  if (read == 0) return defaultValue ? 1 : 0;
  return value ? 1 : 0;
}

void WriteSettingBool(const wchar_t* name, DWORD flag) { WriteDword(name, flag & 0xFF); }

DWORD RegReadDword(const wchar_t* name, DWORD defaultValue, DWORD minimum, DWORD maximum) {
  DWORD value = 0;
  if (ReadDword(name, value) != 1) return defaultValue;
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

void WriteSettingDword(const wchar_t* name, DWORD value) { WriteDword(name, value); }

}  // namespace bcam::winshared
