// Start-up pieces shared by every build.
#include "foundation/startup/sequence.h"

#include <exception>

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"

namespace bcam {

namespace {
// Keeps the process-wide results of start-up and the steps that the platform sequences share. A
// sequence stores its counts through SetCounts, applies the host-program rule and the ini text,
// and logs the level; at shutdown RunShutdownHooks calls whatever the back-ends have connected in
// Hooks. The three variables are plain and unlocked, so they must be written before other threads
// read them. Until then they read as one processor and no zero-copy.
unsigned processorCount = 1;
bool zeroCopySupported = false;
bool processExiting = false;
}  // namespace

// Built on first use, so a static initialiser in another unit can set its hook whatever the link
// order.
StartupHooks& Hooks() {
  static StartupHooks hooks;
  return hooks;
}

unsigned LogicalProcessorCount() { return processorCount; }
bool ZeroCopySupported() { return zeroCopySupported; }

namespace startup_detail {
void SetCounts(unsigned processors, bool zeroCopy) {
  processorCount = processors;
  zeroCopySupported = zeroCopy;
}
void SetProcessExit(bool processExit) { processExiting = processExit; }
bool ProcessExit() { return processExiting; }
void RunShutdownHooks() {
  const StartupHooks& h = Hooks();
  if (h.freeUsbHandleMap) h.freeUsbHandleMap();
  const struct {
    void (*fini)();
    const char* name;
  } backEnds[] = {{h.gigeFini, "gige_fini"}, {h.pciFini, "pcicam_fini"}, {h.ctiFini, "cticam_fini"}};
  for (const auto& b : backEnds) {
    if (!b.fini) continue;
    if (LogDebugOn()) LogPrintf("%s", b.name);
    b.fini();
  }
}
}  // namespace startup_detail

// Only the last extension is cut: "C:\Tools\Viewer.1.exe" is compared as "Viewer.1". A name
// without a dot is compared whole.
bool IsRaw2Host(std::wstring_view programPath) {
  size_t slash = programPath.find_last_of(L"\\/");
  std::wstring_view name = slash == std::wstring_view::npos ? programPath : programPath.substr(slash + 1);
  size_t dot = name.rfind(L'.');
  if (dot != std::wstring_view::npos) name = name.substr(0, dot);
  return name == L"SharpCap" || name == L"FireCapture";
}

void ApplyIniStream(std::istream& in) {
  try {
    // The whole file is parsed before any key applies.
    boost::property_tree::ptree tree;
    boost::property_tree::ini_parser::read_ini(in, tree);
    DllCfg(tree);
  } catch (const std::exception& e) {
    // Exceptions from the parser and from DllCfg both end here, so a bad ini does not stop the
    // rest of start-up.
    BCAM_LOG_ERROR("InitDll", "err = %s", e.what());
  }
}

// The most detailed flag wins: with verbose and error both set the line says verbose.
const char* LogLevelLine() {
  uint32_t flags = LogFlagsNow();
  if (flags & LOG_VERBOSE) return "log: verbose";
  if (flags & LOG_DEBUG) return "log: debug";
  if (flags & LOG_ERROR) return "log: error";
  return "log: none";
}

}  // namespace bcam
