// Producer libraries on Linux: the dynamic loader. Producers bind their own
// symbols first (RTLD_DEEPBIND) so that a producer built against other
// versions of shared libraries keeps them; the sanitizer runtimes refuse
// that flag, so their builds load without it.
#include <dlfcn.h>

#include <cstdlib>

#include "gentl/loading/library.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BCAM_GENTL_NO_DEEPBIND 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define BCAM_GENTL_NO_DEEPBIND 1
#endif
#endif

namespace bcam::gentlos {

namespace {

#if defined(BCAM_GENTL_NO_DEEPBIND)
constexpr int kOpenFlags = RTLD_NOW;
#else
constexpr int kOpenFlags = RTLD_NOW | RTLD_DEEPBIND;
#endif
#undef BCAM_GENTL_NO_DEEPBIND

constexpr const char* kKnownProducers[] = {
    "MvFGProducerCML.cti", "TLActiveSilicon_FBD02.cti", "coaxlink.cti", "Matrox.CoaXPress.cti", "fg_cxp.cti",
    "fg_cl.cti",           "ItkCXPBoardTL.cti"};
constexpr const char* kMagewellProducers[] = {"fg_cxp.cti", "fg_cl.cti"};

}  // namespace

Library Open(const std::filesystem::path& file, std::string& error) {
  dlerror();
  void* library = dlopen(file.c_str(), kOpenFlags);
  if (library == nullptr) {
    const char* text = dlerror();
    error = text != nullptr ? text : "";
  }
  return library;
}

void* Symbol(Library library, const char* name) { return dlsym(library, name); }

void Close(Library library) { dlclose(library); }

std::filesystem::path::value_type PathSeparator() { return ':'; }
std::span<const char* const> KnownProducerNames() { return kKnownProducers; }
std::span<const char* const> MagewellProducerNames() { return kMagewellProducers; }

std::optional<std::filesystem::path::string_type> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace bcam::gentlos
