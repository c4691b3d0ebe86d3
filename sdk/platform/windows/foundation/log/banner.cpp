// The machine facts of the start-up banner on Windows.
#include <windows.h>

#include <vector>

#include "foundation/log/log.h"
#include "foundation/log/banner.h"
#include "port/module_path.h"
#include "port/registry.h"

namespace bcam {

namespace {

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring FileName(const port::PathString& path) { return path.substr(port::FileNameStart(path)); }

// A non-empty text value of a machine key, read with a limit of 256 bytes.
std::string MachineText(const wchar_t* key, const wchar_t* name) {
  port::RegistryValue v;
  if (!port::RegistryRead(port::RegistryRoot::LocalMachine, key, name, &v, 256) ||
      v.kind != port::RegistryValue::Kind::Text) {
    return {};
  }
  return Narrow(v.text);
}

template <typename Fn>
Fn SystemFunction(const wchar_t* module, const char* name) {
  HMODULE m = GetModuleHandleW(module);  // both are mapped into every process
  return m ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

unsigned CoreCount() {
  DWORD bytes = 0;
  GetLogicalProcessorInformation(nullptr, &bytes);
  if (bytes == 0) return 0;
  std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> info(bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) + 1);
  bytes = DWORD(info.size() * sizeof(info[0]));
  if (!GetLogicalProcessorInformation(info.data(), &bytes)) return 0;
  unsigned cores = 0;
  for (size_t i = 0; i < bytes / sizeof(info[0]); ++i) {
    if (info[i].Relationship == RelationProcessorCore) ++cores;
  }
  return cores;
}

uint64_t MemoryKiB() {
  using InstalledFn = BOOL(WINAPI*)(ULONGLONG*);
  if (auto installed = SystemFunction<InstalledFn>(L"kernel32.dll", "GetPhysicallyInstalledSystemMemory")) {
    ULONGLONG kib = 0;
    if (installed(&kib)) return kib;
  }
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return uint32_t(status.ullTotalPhys / 1024);
}

void OsVersion(BannerFacts* f) {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  auto kernelQuery = SystemFunction<RtlGetVersionFn>(L"ntdll.dll", "RtlGetVersion");
  if (!(kernelQuery && kernelQuery(&v) == 0)) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&v)) return;
#pragma GCC diagnostic pop
  }
  f->osMajor = v.dwMajorVersion;
  f->osMinor = v.dwMinorVersion;
  f->osBuild = v.dwBuildNumber;
}

}  // namespace

BannerFacts MachineBannerFacts(bool showTime) {
  BannerFacts f;
  port::PathString library = port::OwnModulePath();
  if (!library.empty()) f.library = Narrow(FileName(library));
  std::wstring program = FileName(port::HostProgramPath());
  bool ascii = true;
  for (wchar_t c : program) ascii = ascii && unsigned(c) < 128;
  if (ascii) f.program = Narrow(program);

  const wchar_t* bios = L"HARDWARE\\DESCRIPTION\\System\\BIOS";
  f.product = MachineText(bios, L"SystemProductName");
  if (!f.product.empty()) {
    f.manufacturer = MachineText(bios, L"SystemManufacturer");
    f.family = MachineText(bios, L"SystemFamily");
  }
  f.processor = MachineText(L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", L"ProcessorNameString");

  SYSTEM_INFO info;
  GetSystemInfo(&info);
  f.cores = CoreCount();
  f.threads = info.dwNumberOfProcessors;
  f.memoryKiB = MemoryKiB();
  OsVersion(&f);
  f.showTime = showTime;
  if (showTime) f.time = port::LocalTimeNow();
  return f;
}

void LogBanner(bool showTime) {
  for (const std::string& line : BannerLines(MachineBannerFacts(showTime))) LogText(line.c_str());
}

}  // namespace bcam
