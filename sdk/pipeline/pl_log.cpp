/*
 * Formats each log line once on the stack, then passes it to the tap, if one is set, and to the
 * process log.
 */
#include "pipeline/pl_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace bcam {
namespace {
std::atomic<PlLogTapFn> g_tap{nullptr};
std::atomic<void*> g_tapCtx{nullptr};
}  // namespace

void SetPlLogTap(PlLogTapFn tap, void* ctx) {
  // The context goes in first, so a new tap does not run with the old context.
  g_tapCtx.store(ctx);
  g_tap.store(tap);
}

void PlLog(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (PlLogTapFn tap = g_tap.load()) tap(line, g_tapCtx.load());
  LogText(line);
}

}  // namespace bcam
