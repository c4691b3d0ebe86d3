// Windows start-up and shutdown (run from the loader's attach and detach
// notifications, under the loader's lock): no library is loaded and no thread
// is started here.
#include <windows.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "foundation/cpu_policy.h"
#include "foundation/dll_cfg.h"
#include "foundation/log.h"
#include "foundation/startup_sequence.h"

namespace bcam {

namespace {

// Processor features, and the feature bits that choose the "ipp:" line.
struct CpuProbe {
  // Capabilities handed to the rest of the library through MutableProcessor, whereas kitBits only
  // selects a log line in this file.
  ProcessorFeatures features;
  uint32_t kitBits = 0;
};

enum : uint32_t {
  KIT_SSE2 = 4, KIT_SSE3 = 8, KIT_SSSE3 = 0x10, KIT_SSE41 = 0x40, KIT_SSE42 = 0x80,
  KIT_AVX = 0x100, KIT_AVX2 = 0x8000, KIT_AVX512 = 0x100000,
};

CpuProbe ProbeProcessor() {
  CpuProbe p;
#if defined(__x86_64__) || defined(__i386__)
  unsigned highest = __get_cpuid_max(0, nullptr);
  unsigned a, b, c, d;
  // Without leaf 1 everything stays unset, and KitLine then finds no line to log.
  if (highest < 1) return p;
  __cpuid_count(1, 0, a, b, c, d);
  p.features.ssse3 = c & (1u << 9);
  p.features.sse41 = c & (1u << 19);
  if (d & (1u << 26)) p.kitBits |= KIT_SSE2;
  if (c & 1u) p.kitBits |= KIT_SSE3;
  if (c & (1u << 9)) p.kitBits |= KIT_SSSE3;
  if (c & (1u << 19)) p.kitBits |= KIT_SSE41;
  if (c & (1u << 20)) p.kitBits |= KIT_SSE42;
  // AVX state must be enabled by the system as well (XCR0).
  uint64_t xcr0 = 0;
  // The processor reports here that the system has enabled XGETBV; executing it without this bit
  // raises an invalid-opcode fault.
  if (c & (1u << 27)) {
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    xcr0 = (uint64_t(hi) << 32) | lo;
  }
  // Bits 1 and 2 of XCR0 stand for the SSE and AVX register state, bits 5 to 7 for the AVX-512
  // state. A value of 7 therefore allows AVX and AVX2 only, 0xE7 allows AVX-512 as well.
  bool avxState = (xcr0 & 6) == 6;
  bool avx512State = avxState && (xcr0 & 0xE0) == 0xE0;
  if ((c & (1u << 28)) && avxState) p.kitBits |= KIT_AVX;
  if (highest >= 7) {
    // Overwrites a to d, so every leaf 1 bit has to be evaluated before this call.
    __cpuid_count(7, 0, a, b, c, d);
    p.features.avx2 = (b & (1u << 5)) && avxState;
    if (p.features.avx2) p.kitBits |= KIT_AVX2;
    if ((b & (1u << 16)) && avx512State) p.kitBits |= KIT_AVX512;
  }
#endif
  return p;
}

// The table runs from the newest set to the oldest and the first match wins, so a processor with
// AVX and SSE4.2 gives the avx line. Null means none matched, and the caller logs nothing.
const char* KitLine(uint32_t bits) {
  static const struct {
    uint32_t bit;
    const char* line;
  } kLines[] = {
      {KIT_AVX512, "ipp: avx512"}, {KIT_AVX2, "ipp: avx2"},     {KIT_AVX, "ipp: avx"},
      {KIT_SSE42, "ipp: sse4.2"},  {KIT_SSE41, "ipp: sse4.1"},  {KIT_SSSE3, "ipp: ssee3"},
      {KIT_SSE3, "ipp: sse3"},     {KIT_SSE2, "ipp: sse2"},
  };
  for (const auto& l : kLines) {
    if (bits & l.bit) return l.line;
  }
  return nullptr;
}

std::wstring ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  // A result equal to the buffer size means a truncated path. An empty string is returned rather
  // than a path that names another file.
  if (n == 0 || n >= MAX_PATH) return {};
  return std::wstring(path, n);
}

HMODULE OwnModule() {
  HMODULE self = nullptr;
  // Finds the module that contains StartupInit, which is the library and not the host program. The
  // reference count is left unchanged, so there is no handle to release.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&StartupInit), &self);
  return self;
}

// Reads the whole file by its wide path (any characters of the path work).
bool ReadWholeFile(const std::wstring& path, std::string* text) {
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return false;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) text->append(buffer, n);
  // fread returns 0 for both end of file and error, so the stream is asked which it was before it
  // is closed.
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

void ApplyIniBesideLibrary() {
  std::wstring library = ModulePath(OwnModule());
  if (library.empty()) return;
  std::wstring ini = IniPathBeside(library);
  // A missing ini is normal and passes silently; one that exists but cannot be read is logged
  // below.
  if (ini.empty() || GetFileAttributesW(ini.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  std::string text;
  if (!ReadWholeFile(ini, &text)) {
    if (LogErrorOn()) LogPrintf("%s: err = %s", "InitDll", "cannot read the configuration file");
    return;
  }
  std::istringstream in(text);
  ApplyIniStream(in);
}

// A key that cannot be opened is skipped without a log line. The handle is closed on return, so
// DllCfgRegistry can use it only during the call.
void ApplyMachineRegistry() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM", 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  DllCfgRegistry(key);
  RegCloseKey(key);
}

}  // namespace

void StartupInit() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  // Set first because CpuPolicyConfigure reads the processor count back at the end of this
  // function.
  startup_detail::SetCounts(info.dwNumberOfProcessors, false);

  CpuProbe cpu = ProbeProcessor();
  startup_detail::MutableProcessor() = cpu.features;
  LogFlags = LogFlags | LOG_IMAGING_KIT | LOG_SIMD;

  if (IsRaw2Host(ModulePath(nullptr))) Settings().Raw2 = true;
  // Written before the ini and the registry apply, so the line shows the host-program rule and not
  // a later change. The simd and level lines come after both.
  LogPrintf("raw2: %s", Settings().Raw2 ? "true" : "false");

  ApplyIniBesideLibrary();
  ApplyMachineRegistry();

  if (Hooks().createUsbHandleMap) Hooks().createUsbHandleMap();

  LogPrintf("simd: %s", (LogFlags & LOG_SIMD) ? "true" : "false");
  if (const char* kit = KitLine(cpu.kitBits)) LogText(kit);
  LogText(LogLevelLine());

  // The power functions are bound, and the usage thread started, when the
  // first camera streams.
  CpuPolicyConfigure(Settings().CpuPolicy, LogicalProcessorCount());
}

void StartupFini(bool processExit) {
  CpuPolicyShutdown(processExit);
  startup_detail::RunShutdownHooks();
}

}  // namespace bcam
