// Windows start-up and shutdown (run from the loader's attach and detach
// notifications, under the loader's lock): no library is loaded and no thread
// is started here.
#include <windows.h>

#include <clocale>
#include <cstdio>
#include <sstream>
#include <string>

#include "foundation/startup/cpu_policy.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "foundation/startup/sequence.h"
#include "port/cpu_features.h"
#include "port/module_path.h"

namespace bcam {

namespace {

// The imaging kit's code path follows the processor: the first line that
// applies names the widest feature it may use.
const char* KitLine(const port::CpuFeatures& f) {
  const struct {
    bool on;
    const char* line;
  } lines[] = {
      {f.avx512f, "ipp: avx512"}, {f.avx2, "ipp: avx2"},   {f.avx, "ipp: avx"},   {f.sse42, "ipp: sse4.2"},
      {f.sse41, "ipp: sse4.1"},   {f.ssse3, "ipp: ssee3"}, {f.sse3, "ipp: sse3"}, {f.sse2, "ipp: sse2"},
  };
  for (const auto& l : lines) {
    if (l.on) return l.line;
  }
  return nullptr;
}

// Reads the whole file by its wide path (any characters of the path work).
bool ReadWholeFile(const std::wstring& path, std::string* text) {
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return false;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) text->append(buffer, n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

void ApplyIniBesideLibrary() {
  std::wstring library = port::OwnModulePath();
  if (library.empty()) return;
  std::wstring ini = IniPathBeside(library);
  if (ini.empty() || GetFileAttributesW(ini.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  std::string text;
  if (!ReadWholeFile(ini, &text)) {
    BCAM_LOG_ERROR("InitDll", "err = %s", "cannot read the configuration file");
    return;
  }
  std::istringstream in(text);
  ApplyIniStream(in);
}

void ApplyMachineRegistry() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM", 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  DllCfgRegistry(key);
  RegCloseKey(key);
}

}  // namespace

// The library shares the C run-time (msvcrt.dll) with its host, so its
// locale is the host's: numbers keep the rules the process had (the C
// locale unless the host chose another), so that neither the host's number
// parsing nor the library's own number texts change with the user's locale.
void SetUserLocale() {
  const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
  const std::string kept = numeric != nullptr ? numeric : "C";
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, kept.c_str());
}

void StartupInit() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  startup_detail::SetCounts(info.dwNumberOfProcessors, false);
  LogFlagsUpdate(0, LOG_IMAGING_KIT | LOG_SIMD);

  if (IsRaw2Host(port::HostProgramPath())) Settings().Raw2 = true;
  LogPrintf("raw2: %s", Settings().Raw2 ? "true" : "false");

  ApplyIniBesideLibrary();
  ApplyMachineRegistry();

  if (Hooks().createUsbHandleMap) Hooks().createUsbHandleMap();

  LogPrintf("simd: %s", (LogFlagsNow() & LOG_SIMD) ? "true" : "false");
  if (const char* kit = KitLine(port::GetCpuFeatures())) LogText(kit);
  LogText(LogLevelLine());

  // The setup and power functions are bound, and the usage thread started,
  // on first use (never under the loader's lock).
  CpuPolicyConfigure(Settings().CpuPolicy, LogicalProcessorCount());
}

void StartupFini(bool processExit) {
  CpuPolicyShutdown(processExit);
  startup_detail::SetProcessExit(processExit);
  startup_detail::RunShutdownHooks();
}

}  // namespace bcam
