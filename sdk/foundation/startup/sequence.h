// The library's start-up and shutdown sequence, after the log file beside the
// library has been opened:
//   StartupInit  - processor count, host-program rule, global
//                  configuration (ini beside the library, then on Windows the
//                  machine registry), the start-up lines, the CPU policy, and
//                  on Linux the platform report and the governors;
//   StartupFini  - ends the CPU policy and the back-ends' process-wide parts.
// Both run once, on the thread that loads or ends the process. Nothing here
// loads a library or starts a thread: those wait for their first use. The
// vector features of the processor come from port::GetCpuFeatures().
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace bcam {

void StartupInit();
// `processExit`: the process is ending, its other threads are gone already.
void StartupFini(bool processExit);

// Parts of start-up and shutdown owned by other units, connected by them.
// Null hooks are skipped. A back-end sets its hook when it creates its
// process-wide manager; shutdown then writes the hook's name ("gige_fini",
// "pcicam_fini", "cticam_fini") at debug level and calls it.
struct StartupHooks {
  void (*createUsbHandleMap)() = nullptr;  // the process-wide USB handle map, empty
  void (*freeUsbHandleMap)() = nullptr;    // frees it with its entries
  void (*gigeFini)() = nullptr;
  void (*pciFini)() = nullptr;
  void (*ctiFini)() = nullptr;
};
StartupHooks& Hooks();

// Logical processors counted by start-up.
unsigned LogicalProcessorCount();
// Linux: the kernel can give zero-copy USB buffers (release at least 4.6.0).
bool ZeroCopySupported();

// The configuration file beside the library: the text after the last '.' of
// the library's file name replaced by "ini"; empty without a '.' in the name.
template <typename Char>
std::basic_string<Char> IniPathBeside(const std::basic_string<Char>& libraryPath) {
  size_t name = libraryPath.find_last_of(std::basic_string<Char>{Char('/'), Char('\\')});
  size_t dot = libraryPath.rfind(Char('.'));
  if (dot == std::basic_string<Char>::npos || (name != std::basic_string<Char>::npos && dot < name)) return {};
  return libraryPath.substr(0, dot + 1) + std::basic_string<Char>{Char('i'), Char('n'), Char('i')};
}

// The host programs that start the library in raw2 mode, by the program's
// file name without directory and extension (exact case).
bool IsRaw2Host(std::wstring_view programPath);

// Reads an ini text and applies it; a text that does not parse applies
// nothing and is logged as "InitDll: err = ..." at error level.
void ApplyIniStream(std::istream& in);

// "log: verbose", "log: debug", "log: error" or "log: none".
const char* LogLevelLine();

namespace startup_detail {
void SetCounts(unsigned processors, bool zeroCopy);
// Frees the USB handle map, then shuts the GigE, PCIe and GenTL parts down.
void RunShutdownHooks();
// Set by a shutdown at the end of the process (the other threads gone
// already, so a hook must not wait for one).
void SetProcessExit(bool processExit);
bool ProcessExit();
}  // namespace startup_detail

}  // namespace bcam

#if !defined(_WIN32)
namespace bcam {
class SystemProbe;
// The Linux sequence against a given machine (StartupInit uses the running one).
void StartupInitWith(const SystemProbe& probe);
}  // namespace bcam
#endif

#if defined(_WIN32)
namespace bcam {
// Start-up step 2: the C run-time locale becomes the user's default for
// every category but LC_NUMERIC, which keeps the process's rules.
void SetUserLocale();
}  // namespace bcam
#endif
