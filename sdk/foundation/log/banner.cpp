#include "foundation/log/banner.h"

#include <cstdarg>
#include <cstdio>

#include "foundation/log/log.h"

namespace bcam {

namespace {

void AddLine(std::vector<std::string>* lines, const char* format, ...) BCAM_PRINTF(2, 3);
void AddLine(std::vector<std::string>* lines, const char* format, ...) {
  char buffer[2048];  // longer text is cut
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  lines->emplace_back(buffer);
}

}  // namespace

std::vector<std::string> BannerLines(const BannerFacts& f) {
  std::vector<std::string> lines;
  if (!f.library.empty()) AddLine(&lines, "sdk: %s, %s", f.library.c_str(), kSdkVersionAndTime);
  if (!f.program.empty()) AddLine(&lines, "exe: %s", f.program.c_str());
  if (!f.product.empty()) {
    std::string computer = f.manufacturer.empty() ? f.product : f.manufacturer + " " + f.product;
    if (!f.family.empty() && computer.find(f.family) == std::string::npos) computer += ", " + f.family;
    AddLine(&lines, "computer: %s", computer.c_str());
  }
  if (!f.processor.empty()) AddLine(&lines, "cpu: %s", f.processor.c_str());
  AddLine(&lines, "cpu: cores = %u, threads = %u", f.cores, f.threads);
  constexpr uint64_t kGiBInKiB = 1048576;
  if (f.memoryKiB >= kGiBInKiB && f.memoryKiB % kGiBInKiB == 0) {
    AddLine(&lines, "mem: %lluG", static_cast<unsigned long long>(f.memoryKiB / kGiBInKiB));
  } else {
    AddLine(&lines, "mem: %lluM", static_cast<unsigned long long>(f.memoryKiB / 1024));
  }
  AddLine(&lines, "os: win, %u.%u.%u", f.osMajor, f.osMinor, f.osBuild);
  AddLine(&lines, "arch: x64");
  if (f.showTime) {
    const port::LocalTime& t = f.time;
    AddLine(&lines, "time: %04d%02d%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  }
  return lines;
}

}  // namespace bcam
