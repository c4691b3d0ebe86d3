#include <windows.h>

#include "foundation/enumeration/open_dispatch.h"

namespace bcam {

IdText DeviceTextToId(const std::string& text) {
  if (text.empty()) return IdText();
  wchar_t wide[64];
  int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), wide, 64);
  return n > 0 ? IdText(wide, size_t(n)) : IdText();
}

}  // namespace bcam
