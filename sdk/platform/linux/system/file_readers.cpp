/*
 * Pulls single values out of small text files and compares the kernel release with a wanted one.
 * The first two readers go line by line through stdio with a 256-byte buffer, ReadSysfsLine does
 * one raw read, and KernelAtLeast parses the release text that the probe supplies.
 */
#include "platform/linux/system/file_readers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/linux/system/system_probe.h"

namespace bcam {

std::string ReadFirstLine(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return {};
  char line[256];
  std::string text;
  if (std::fgets(line, sizeof(line), f)) {
    size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
    text.assign(line, n);
  }
  std::fclose(f);
  return text;
}

std::string ReadProcField(const std::string& path, const char* field) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return {};
  char line[256];
  std::string value;
  size_t fieldLength = std::strlen(field);
  while (std::fgets(line, sizeof(line), f)) {
    if (line[0] == '\0' || std::strncmp(line, field, fieldLength) != 0) continue;
    // The second part when split at runs of ':'.
    char* p = std::strchr(line, ':');
    if (p) {
      while (*p == ':') ++p;
      while (*p == ' ') ++p;
      // For "MemTotal:   16 kB" p stands at "16 kB" here; a further ':' would end the value.
      size_t n = std::strcspn(p, ":\n");
      value.assign(p, n);
    }
    break;
  }
  std::fclose(f);
  return value;
}

std::string ReadSysfsLine(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[256];
  ssize_t n = read(fd, buffer, sizeof(buffer) - 1);
  close(fd);
  if (n <= 0) return {};
  buffer[n] = '\0';
  return std::string(buffer, std::strcspn(buffer, "\n"));
}

bool KernelAtLeast(const SystemProbe& probe, unsigned major, unsigned minor, unsigned patch) {
  UnameInfo info;
  if (!probe.Uname(&info)) return false;
  unsigned a, b, c;
  if (std::sscanf(info.release.c_str(), "%u.%u.%u", &a, &b, &c) != 3) return false;
  // The patch has to fit the low 8 bits of the packed number: without the cap 5.4.300 would equal
  // 5.5.44.
  if (c > 255) c = 255;
  return uint64_t(a) * 65536 + uint64_t(b) * 256 + c >= uint64_t(major) * 65536 + uint64_t(minor) * 256 + patch;
}

}  // namespace bcam
