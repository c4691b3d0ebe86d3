// Windows: kernel32's IsDebuggerPresent, looked up by name; false when the
// function is not there.
#include <windows.h>

namespace bcam {

bool SystemDebuggerPresent() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return false;
  using Query = BOOL(WINAPI*)();
  auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(GetProcAddress(kernel, "IsDebuggerPresent")));
  return query != nullptr && query() != FALSE;
}

}  // namespace bcam
