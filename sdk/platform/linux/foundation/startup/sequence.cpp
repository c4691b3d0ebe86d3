// Linux start-up: processor count, zero-copy support, platform report,
// configuration file beside the library, start-up lines and governors.
#include <sys/stat.h>

#include <fstream>

#include "foundation/log/log.h"
#include "foundation/startup/sequence.h"
#include "kernels/isa/instruction_set.h"
#include "platform/linux/system/file_readers.h"
#include "platform/linux/system/governors.h"
#include "platform/linux/system/system_probe.h"
#include "platform/linux/system/system_report.h"

namespace bcam {

void StartupInitWith(const SystemProbe& probe) {
  startup_detail::SetCounts(probe.OnlineProcessors(), KernelAtLeast(probe, 4, 6, 0));
  // The vector kernels are allowed after start-up, as on Windows; this build
  // has no imaging kit.
  LogFlagsUpdate(0, LOG_SIMD);
  // The report goes only into a log file; without one the machine is not read.
  if (LogFileOpen()) LogSystemInfo(probe, (LogFlagsNow() & LOG_DATED) == 0);

  std::string ini = IniPathBeside(probe.LibraryPath());
  struct stat st;
  if (!ini.empty() && stat(ini.c_str(), &st) == 0) {
    std::ifstream in(ini, std::ios::binary);
    if (in) {
      ApplyIniStream(in);
    } else if (LogErrorOn()) {
      LogPrintf("%s: err = %s", "InitDll", "cannot open the configuration file");
    }
  }

  // Written whatever the level whenever a log file is open. The simd line
  // names the instruction set the kernels run, "false" for the plain builds.
  const InstructionSet active = ActiveInstructionSet();
  LogPrintf("simd: %s",
            VectorKernelsAllowed() && active != InstructionSet::Plain ? InstructionSetName(active) : "false");
  LogPrintf("zerocopy: %s", ZeroCopySupported() ? "support" : "not support");
  LogText(LogLevelLine());
  for (const std::string& line : ReportAndTuneGovernors(probe)) LogText(line.c_str());
}

void StartupInit() { StartupInitWith(MachineProbe()); }

void StartupFini(bool /*processExit*/) { startup_detail::RunShutdownHooks(); }

}  // namespace bcam
