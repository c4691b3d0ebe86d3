#include <windows.h>

#include "port/module_path.h"

namespace bcam::port {

namespace {
const char moduleAnchor = 0;

PathString ModuleFileName(HMODULE module) {
  // Long-path aware: grow the buffer until the name fits.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = ::GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}
}  // namespace

PathString RealOwnModulePath() {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&moduleAnchor), &module)) {
    return {};
  }
  return ModuleFileName(module);
}

PathString RealHostProgramPath() { return ModuleFileName(nullptr); }

}  // namespace bcam::port
