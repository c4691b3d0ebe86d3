// Reading one value of the Windows registry. On Linux there is no registry:
// every read answers "not found".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bcam::port {

enum class RegistryRoot { LocalMachine, CurrentUser };

struct RegistryValue {
  enum class Kind { Text, Number } kind = Kind::Text;
  std::wstring text;    // REG_SZ / REG_EXPAND_SZ (not expanded), without the terminator
  uint64_t number = 0;  // REG_DWORD or REG_QWORD
};

// Reads value `name` of key `subKey` under `root` (64-bit view). Text longer
// than `maxBytes` (0: no limit) and other value kinds count as not found.
// Returns false when the key or value is missing or unreadable.
bool RegistryRead(RegistryRoot root, const wchar_t* subKey, const wchar_t* name, RegistryValue* value,
                  size_t maxBytes = 0);

}  // namespace bcam::port
