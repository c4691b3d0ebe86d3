/*
 * Builds a one-line text from the governor files and can overwrite those same files. Both the
 * report and the switch find the processor policies through Policies, walking the directory afresh
 * each time. ReportAndTuneGovernors reads first, switches if the board check passes, then reads
 * again, so its second line shows what the kernel really took over.
 */
#include "platform/linux/system/governors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "platform/linux/system/file_readers.h"
#include "platform/linux/system/system_probe.h"

namespace bcam {

namespace {

constexpr const char* kDmcGovernor = "/sys/devices/platform/dmc/devfreq/dmc/governor";
constexpr const char* kCpufreq = "/sys/devices/system/cpu/cpufreq";
constexpr const char* kPerformance = "performance";

// Directories (or links to directories) of the cpufreq directory whose name
// begins with "policy", by name. A walk error ends the walk.
std::map<std::string, std::string> Policies(const SystemProbe& probe) {
  std::map<std::string, std::string> policies;  // name -> directory path
  const std::string dir = probe.At(kCpufreq);
  DIR* d = opendir(dir.c_str());
  if (!d) return policies;
  while (true) {
    errno = 0;
    struct dirent* e = readdir(d);
    // Null means the end of the directory or a read error; either way the policies found so far
    // are returned.
    if (!e) break;
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    std::string path = dir + "/" + e->d_name;
    bool isDir = e->d_type == DT_DIR;
    // Some file systems leave d_type unknown, and a link has to be followed to learn what it leads
    // to; stat settles both.
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st;
      if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) continue;  // vanished
        break;
      }
      isDir = S_ISDIR(st.st_mode);
    }
    if (isDir && std::strncmp(e->d_name, "policy", 6) == 0) policies[e->d_name] = path;
  }
  closedir(d);
  return policies;
}

void WritePerformance(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);  // never created
  if (fd < 0) return;
  // The 11 letters go out without terminator or line feed. The result is dropped, so a refused
  // write shows up only when the governor is read again.
  ssize_t ignored = write(fd, kPerformance, std::strlen(kPerformance));
  (void)ignored;
  close(fd);
}

}  // namespace

std::string GetGovernorReport(const SystemProbe& probe) {
  std::string report;
  std::string dmc = ReadFirstLine(probe.At(kDmcGovernor));
  if (!dmc.empty()) report = "dmc = " + dmc;

  std::map<std::string, std::string> governors;
  for (const auto& [name, path] : Policies(probe)) {
    std::string g = ReadFirstLine(path + "/scaling_governor");
    if (!g.empty()) governors[name] = g;
  }
  // Past this check the map has an entry, which the begin() calls below rely on.
  if (governors.empty()) return report;

  auto append = [&report](const std::string& item) {
    if (!report.empty()) report += ", ";
    report += item;
  };
  bool same = true;
  // Each governor is compared with the first one. Two policies on "schedutil" give "cpu =
  // schedutil"; if policy4 differs, the text becomes "policy0 = schedutil, policy4 = performance".
  for (const auto& [name, g] : governors) same = same && g == governors.begin()->second;
  if (same) {
    append("cpu = " + governors.begin()->second);
  } else {
    for (const auto& [name, g] : governors) append(name + " = " + g);
  }
  return report;
}

void SetGovernorPerformance(const SystemProbe& probe) {
  WritePerformance(probe.At(kDmcGovernor));
  for (const auto& [name, path] : Policies(probe)) WritePerformance(path + "/scaling_governor");
}

// The search is case-sensitive: capital R in the model, small r in the first compatible string. A
// file that cannot be read gives an empty text and so no match.
bool IsRockchipBoard(const SystemProbe& probe) {
  if (ReadFirstLine(probe.At("/proc/device-tree/model")).find("Rockchip") != std::string::npos) return true;
  return ReadFirstLine(probe.At("/proc/device-tree/compatible")).find("rockchip") != std::string::npos;
}

std::vector<std::string> ReportAndTuneGovernors(const SystemProbe& probe) {
  std::string report = GetGovernorReport(probe);
  std::vector<std::string> lines{"governor: " + report};
  if (!report.empty() && IsRockchipBoard(probe)) {
    SetGovernorPerformance(probe);
    lines.push_back("governor: " + GetGovernorReport(probe));
  }
  return lines;
}

}  // namespace bcam
