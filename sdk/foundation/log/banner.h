// The start-up banner of the Windows library: who and where the SDK runs
// (library, host program, computer, processor, memory, system, time), written
// at the top of the log whatever the level. The Linux build writes its own
// platform report instead (platform/linux/system/system_report.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/local_time.h"

namespace bcam {

// The SDK version and build time the banner and the platform report show.
inline constexpr char kSdkVersionAndTime[] = "59.30149.20251130, 16:26:26";

// What the banner shows; an empty text is "not known" and leaves its line
// (or its part of a line) out.
struct BannerFacts {
  std::string library;                        // file name and extension of the library
  std::string program;                        // of the host program; empty unless plain ASCII
  std::string manufacturer, product, family;  // the BIOS description
  std::string processor;                      // the processor's name
  unsigned cores = 0;                         // processor cores (0 when the query failed)
  unsigned threads = 0;                       // logical processors
  uint64_t memoryKiB = 0;
  unsigned osMajor = 0, osMinor = 0, osBuild = 0;
  bool showTime = false;
  port::LocalTime time{};
};

// The banner lines in order: sdk, exe, computer, cpu name, cores, mem, os,
// arch and (with showTime) the time.
std::vector<std::string> BannerLines(const BannerFacts& facts);

#if defined(_WIN32)
// The facts of the running machine (registry through the port layer).
BannerFacts MachineBannerFacts(bool showTime);
// Writes the banner with LogText (the debugger output when no file is open).
void LogBanner(bool showTime);
#endif

}  // namespace bcam
