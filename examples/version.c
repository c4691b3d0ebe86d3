/* Loads the camera SDK by name and prints its version. */
#include <stdio.h>

#include "brisomatcam.h"

#if defined(_WIN32)
#include <windows.h>
typedef const wchar_t*(__stdcall* VersionFn)(void);
#else
#include <dlfcn.h>
typedef const char* (*VersionFn)(void);
#endif

int main(int argc, char** argv) {
#if defined(_WIN32)
  const char* name = argc > 1 ? argv[1] : "brisomatcam.dll";
  HMODULE lib = LoadLibraryA(name);
  if (!lib) { fprintf(stderr, "cannot load %s\n", name); return 1; }
  VersionFn version = (VersionFn)(void*)GetProcAddress(lib, "Brisomatcam_Version");
  if (!version) { fprintf(stderr, "no Brisomatcam_Version\n"); return 1; }
  printf("brisomatcam %ls\n", version());
#else
  const char* name = argc > 1 ? argv[1] : "libbrisomatcam_linux.so";
  void* lib = dlopen(name, RTLD_NOW);
  if (!lib) { fprintf(stderr, "cannot load %s: %s\n", name, dlerror()); return 1; }
  VersionFn version = (VersionFn)dlsym(lib, "Brisomatcam_Version");
  if (!version) { fprintf(stderr, "no Brisomatcam_Version\n"); return 1; }
  printf("brisomatcam %s\n", version());
#endif
  return 0;
}
