// Loading libraries of the operating system by name, from the system
// directory only (never from the application's directory or the path).
#pragma once

#include <windows.h>

namespace bcam {

// Null when the library is missing.
HMODULE LoadSystemLibrary(const wchar_t* name);

// Binds `name` from `module` into `fn`; false when it is missing.
template <typename Fn>
bool BindSystemFunction(HMODULE module, const char* name, Fn* fn) {
  *fn = module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
  return *fn != nullptr;
}

}  // namespace bcam
