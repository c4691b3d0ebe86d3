/*
 * Holds one process-wide pointer per host interface; the setters only store it, without taking
 * ownership, and null means none is registered.
 */
#include "base/measure_host.h"
#include "base/shell_host.h"

namespace {
ShellHost* g_shellHost = nullptr;
MeasureHost* g_measureHost = nullptr;
}  // namespace

ShellHost* CurrentShellHost() { return g_shellHost; }
void SetShellHost(ShellHost* host) { g_shellHost = host; }

MeasureHost* CurrentMeasureHost() { return g_measureHost; }
void SetMeasureHost(MeasureHost* host) { g_measureHost = host; }
