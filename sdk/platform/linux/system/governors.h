// Frequency governors of the processor (cpufreq policies) and of the memory
// controller (devfreq). Start-up reports them and, on Rockchip boards,
// switches them all to "performance"; nothing restores them.
#pragma once

#include <string>
#include <vector>

namespace bcam {

class SystemProbe;

// "dmc = X, cpu = Y" when all policies agree, else each policy by name
// (byte order); empty when no governor could be read.
std::string GetGovernorReport(const SystemProbe& probe);
// Writes "performance" into every governor file that opens; silent on failure.
void SetGovernorPerformance(const SystemProbe& probe);
bool IsRockchipBoard(const SystemProbe& probe);
// The start-up step: the "governor: %s" line, and on a Rockchip board with a
// non-empty report the switch and a second line.
std::vector<std::string> ReportAndTuneGovernors(const SystemProbe& probe);

}  // namespace bcam
