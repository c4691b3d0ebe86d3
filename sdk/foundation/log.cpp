// Placeholder of the log facility: keeps the SDK linking until the real
// writer lands. Formats nothing and writes nothing.
#include "foundation/log.h"

#include <chrono>

namespace bcam {

volatile uint32_t LogFlags = 0;

void LogPrintf(const char*, ...) {}
void LogPrintfV(const char*, va_list) {}
void LogText(const char*) {}
void LogWriteLine(const char*) {}
void LogApiArgs(const char*, const char*, ...) {}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace bcam
