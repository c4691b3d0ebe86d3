/* Loads the camera SDK by name, prints its version and the cameras it finds. */
#include <stdio.h>

#include "brisomatcam.h"

#if defined(_WIN32)
#include <windows.h>
#define CALL __stdcall
#define TEXT_FMT "%ls"
#else
#include <dlfcn.h>
#define CALL
#define TEXT_FMT "%s"
#endif

typedef const BrisomatcamChar*(CALL* VersionFn)(void);
typedef unsigned(CALL* EnumFn)(VaskcamDeviceV2* devices);

int main(int argc, char** argv) {
#if defined(_WIN32)
  const char* name = argc > 1 ? argv[1] : "brisomatcam.dll";
  HMODULE lib = LoadLibraryA(name);
  if (!lib) {
    fprintf(stderr, "cannot load %s\n", name);
    return 1;
  }
  VersionFn version = (VersionFn)(void*)GetProcAddress(lib, "Brisomatcam_Version");
  EnumFn enumerate = (EnumFn)(void*)GetProcAddress(lib, "Brisomatcam_EnumV2");
#else
  const char* name = argc > 1 ? argv[1] : "libbrisomatcam_linux.so";
  void* lib = dlopen(name, RTLD_NOW);
  if (!lib) {
    fprintf(stderr, "cannot load %s: %s\n", name, dlerror());
    return 1;
  }
  VersionFn version = (VersionFn)dlsym(lib, "Brisomatcam_Version");
  EnumFn enumerate = (EnumFn)dlsym(lib, "Brisomatcam_EnumV2");
#endif
  if (!version || !enumerate) {
    fprintf(stderr, "missing Brisomatcam_Version or Brisomatcam_EnumV2\n");
    return 1;
  }
  printf("brisomatcam " TEXT_FMT "\n", version());

  /* The array holds 128 records; the count may be larger. */
  static VaskcamDeviceV2 devices[128];
  unsigned count = enumerate(devices);
  printf("%u camera%s found\n", count, count == 1 ? "" : "s");
  for (unsigned i = 0; i < count && i < 128; ++i)
    printf("  %u: " TEXT_FMT "  id " TEXT_FMT "\n", i, devices[i].displayname, devices[i].id);
  return 0;
}
