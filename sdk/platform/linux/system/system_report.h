// The platform report written at the top of the log file at start-up.
#pragma once

#include <string>
#include <vector>

namespace bcam {

class SystemProbe;

// The report lines in order: sdk, exe, board or processor, processor count,
// memory, os, arch and (with `withTime`) the local time.
std::vector<std::string> SystemReportLines(const SystemProbe& probe, bool withTime);
// Writes the report into the log.
void LogSystemInfo(const SystemProbe& probe, bool withTime);

// Name of a CPU implementer code of /proc/cpuinfo ("0x41"), or null.
const char* CpuImplementerName(const std::string& code);

}  // namespace bcam
