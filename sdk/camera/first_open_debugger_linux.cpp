// Linux: a tracer shows as a non-zero "TracerPid" of the process status.
#include <cstdio>
#include <cstring>

namespace bcam {

bool SystemDebuggerPresent() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return false;
  char line[256];
  bool traced = false;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      long pid = 0;
      traced = std::sscanf(line + 10, "%ld", &pid) == 1 && pid != 0;
      break;
    }
  }
  std::fclose(f);
  return traced;
}

}  // namespace bcam
