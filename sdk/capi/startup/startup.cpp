#include "capi/startup/startup.h"

#include "capi/open/usb_text_reader.h"

#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "foundation/startup/sequence.h"
#include "kernels/isa/instruction_set.h"
#include "port/module_path.h"

#if defined(_WIN32)
#include "foundation/log/banner.h"
#endif

namespace bcam {

void InitDll() {
  RegisterModels();
  MachineInstructionSet();  // the processor probe, once, before any kernel runs
#if defined(_WIN32)
  SetUserLocale();
#endif
  port::PathString library = port::OwnModulePath();
  if (!library.empty()) LogOpenBesideLibrary(library.c_str());
#if defined(_WIN32)
  LogBanner((LogFlagsNow() & LOG_DATED) == 0);
#endif
  StartupInit();
  InstallUsbTextReader();
}

void FiniDll(bool processExit) { StartupFini(processExit); }

}  // namespace bcam
