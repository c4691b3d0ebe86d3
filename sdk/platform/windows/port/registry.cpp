#include <windows.h>

#include <cstring>
#include <vector>

#include "port/registry.h"

namespace bcam::port {

bool RegistryRead(RegistryRoot root, const wchar_t* subKey, const wchar_t* name, RegistryValue* value,
                  size_t maxBytes) {
  HKEY rootKey = root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(rootKey, subKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD type = 0;
  DWORD size = 0;
  bool ok = false;
  if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (maxBytes == 0 || size <= maxBytes)) {
    std::vector<BYTE> data(size + sizeof(wchar_t));
    if (::RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
      if (type == REG_SZ || type == REG_EXPAND_SZ) {
        const wchar_t* text = reinterpret_cast<const wchar_t*>(data.data());
        size_t chars = size / sizeof(wchar_t);
        while (chars > 0 && text[chars - 1] == L'\0') --chars;
        value->kind = RegistryValue::Kind::Text;
        value->text.assign(text, chars);
        ok = true;
      } else if ((type == REG_DWORD && size == 4) || (type == REG_QWORD && size == 8)) {
        uint64_t v = 0;
        memcpy(&v, data.data(), size);  // little-endian: a DWORD fills the low half
        value->kind = RegistryValue::Kind::Number;
        value->number = v;
        ok = true;
      }
    }
  }
  ::RegCloseKey(key);
  return ok;
}

}  // namespace bcam::port
