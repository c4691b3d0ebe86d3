// Producer libraries on Windows: LoadLibraryW by full path.
#include <windows.h>

#include <cstdlib>

#include "gentl/loading/library.h"

namespace bcam::gentlos {

namespace {

constexpr const char* kKnownProducers[] = {"MvFGProducerCML.cti",  "TLActiveSilicon_FBD02.cti", "coaxlink.cti",
                                           "Matrox.CoaXPress.cti", "cxplink_gentl.cti",         "cameralink_gentl.cti",
                                           "ItkCXPBoardTL.cti"};
constexpr const char* kMagewellProducers[] = {"cxplink_gentl.cti", "cameralink_gentl.cti"};

}  // namespace

Library Open(const std::filesystem::path& file, std::string& error) {
  HMODULE library = LoadLibraryW(file.c_str());
  if (library == nullptr) error = std::to_string(unsigned(GetLastError()));
  return reinterpret_cast<Library>(library);
}

void* Symbol(Library library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void Close(Library library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::filesystem::path::value_type PathSeparator() { return L';'; }
std::span<const char* const> KnownProducerNames() { return kKnownProducers; }
std::span<const char* const> MagewellProducerNames() { return kMagewellProducers; }

std::optional<std::filesystem::path::string_type> Environment(const char* name) {
  const std::wstring wide(name, name + std::char_traits<char>::length(name));
  const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD n = GetEnvironmentVariableW(wide.c_str(), value.data(), size);
  value.resize(n);
  return value;
}

}  // namespace bcam::gentlos
