/*
 * Gathers facts about the library, the process and the machine into text lines, which
 * LogSystemInfo passes to the log one by one. Machine files, the uname record and the processor
 * count come through the probe, so a fixture can replace them, while the architecture is fixed at
 * build time and the time comes straight from the clock. A fact that cannot be read drops its line
 * or leaves its value empty, and the rest of the report still follows.
 */
#include "platform/linux/system/system_report.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "foundation/log/log.h"
#include "foundation/log/banner.h"
#include "platform/linux/system/file_readers.h"
#include "platform/linux/system/system_probe.h"

namespace bcam {

namespace {

#if defined(__aarch64__)
constexpr const char* kArch = "arm64";
#elif defined(__x86_64__)
constexpr const char* kArch = "x64";
#else
constexpr const char* kArch = "unknown";
#endif

struct Implementer {
  const char* code;
  const char* name;
};
constexpr Implementer kImplementers[] = {
    {"0x41", "ARM"},       {"0x42", "Broadcom"}, {"0x43", "Cavium"},    {"0x44", "DEC"},     {"0x46", "Fujitsu"},
    {"0x48", "HiSilicon"}, {"0x49", "Infineon"}, {"0x4d", "Freescale"}, {"0x4e", "Nvidia"},  {"0x50", "APM"},
    {"0x51", "Qualcomm"},  {"0x53", "Samsung"},  {"0x54", "Texas"},     {"0x56", "Marvell"}, {"0x61", "Apple"},
    {"0x66", "Faraday"},   {"0x69", "Intel"},    {"0x6d", "Microsoft"}, {"0x70", "Phytium"}, {"0xc0", "Ampere"},
};

// One report line, formatted into 2048 bytes (longer text is cut).
void AddLine(std::vector<std::string>* lines, const char* format, ...) BCAM_PRINTF(2, 3);
void AddLine(std::vector<std::string>* lines, const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  // vsnprintf terminates the text even when it cuts it, so at most 2047 characters remain.
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  lines->emplace_back(buffer);
}

std::string FileName(const std::string& path) {
  size_t slash = path.rfind('/');
  // "/usr/lib/libx.so" gives "libx.so"; a text without a slash comes back whole.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

const char* CpuImplementerName(const std::string& code) {
  // Codes are compared as exact text, so "0x4D" would not find the entry "0x4d".
  for (const Implementer& i : kImplementers) {
    if (code == i.code) return i.name;
  }
  return nullptr;
}

std::vector<std::string> SystemReportLines(const SystemProbe& probe, bool withTime) {
  std::vector<std::string> lines;
  std::string library = probe.LibraryPath();
  if (!library.empty()) {
    AddLine(&lines, "sdk: %s, %s", FileName(library).c_str(), kSdkVersionAndTime);
  } else {
    AddLine(&lines, "sdk: %s", kSdkVersionAndTime);
  }

  char exe[4096];
  ssize_t n = readlink(probe.At("/proc/self/exe").c_str(), exe, sizeof(exe) - 1);
  // readlink adds no terminator, which is why one byte of the buffer was held back.
  if (n > 0) {
    exe[n] = '\0';
    AddLine(&lines, "exe: %s", FileName(exe).c_str());
  }

  const std::string cpuinfo = probe.At("/proc/cpuinfo");
  std::string board = ReadFirstLine(probe.At("/proc/device-tree/model"));
  if (board.empty()) board = ReadFirstLine(probe.At("/proc/device-tree/compatible"));
  // Without a device tree, as on most PCs, the first of these fields that has a value names the
  // processor.
  for (const char* field : {"model name", "cpu model", "Hardware"}) {
    if (!board.empty()) break;
    board = ReadProcField(cpuinfo, field);
  }
  if (!board.empty()) {
    AddLine(&lines, "cpu: %s", board.c_str());
  } else {
    std::string implementer = ReadProcField(cpuinfo, "CPU implementer");
    if (!implementer.empty()) {
      // Null for a code outside the table, hence the "Unknown" below. Code 0x41 with part 0xd08
      // prints "cpu: 0x41(ARM) 0xd08".
      const char* name = CpuImplementerName(implementer);
      AddLine(&lines, "cpu: %s(%s) %s", implementer.c_str(), name ? name : "Unknown",
              ReadProcField(cpuinfo, "CPU part").c_str());
    }
  }

  AddLine(&lines, "cpu: %u", probe.OnlineProcessors());
  AddLine(&lines, "mem: %s", ReadProcField(probe.At("/proc/meminfo"), "MemTotal").c_str());
  UnameInfo uname;
  if (probe.Uname(&uname)) AddLine(&lines, "os: %s %s", uname.sysname.c_str(), uname.release.c_str());
  AddLine(&lines, "arch: %s", kArch);
  if (withTime) {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 202401.
    AddLine(&lines, "time: %04d%02d%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour, local.tm_min, local.tm_sec);
  }
  return lines;
}

void LogSystemInfo(const SystemProbe& probe, bool withTime) {
  for (const std::string& line : SystemReportLines(probe, withTime)) LogText(line.c_str());
}

}  // namespace bcam
