// Process-wide log facility of the SDK.
//
// One 32-bit flag word selects the log levels and carries a few feature
// switches. Callers test the gate before formatting anything:
//
//     if (LogDebugOn()) LogPrintf("%s: %u", "CfgUsbBlockSize", size);
//
// Lines go to the log file beside the library when one exists (or a file the
// host named); on Windows otherwise to the debugger output, on Linux nowhere.
// Nothing here allocates on the heap or takes a lock.
#pragma once

#include <cstdarg>
#include <cstdint>

#if defined(__MINGW32__)
#define BCAM_PRINTF(f, a) __attribute__((format(gnu_printf, f, a)))
#else
#define BCAM_PRINTF(f, a) __attribute__((format(printf, f, a)))
#endif

namespace bcam {

// Bits of LogFlags.
enum : uint32_t {
  LOG_ERROR = 0x100,
  LOG_DEBUG = 0x200,
  LOG_DEFECT = 0x400,       // listing of the defect tables after a read
  LOG_GIGE_DEBUG = 0x800,   // switches nothing in this library
  LOG_LUT = 0x1000,         // switches nothing in this library
  LOG_IMAGING_KIT = 0x2000, // software pipeline may use the imaging kit
  LOG_SIMD = 0x4000,        // vector kernels enabled
  LOG_VERBOSE = 0x8000,
  LOG_DETAIL = 0x10000,
  LOG_DATED = 0x20000,
  LOG_LENIENT = 0x80000,        // private lenient mode
  LOG_KIT_VARIANT = 0x100000,   // private imaging-kit variant

  LOG_GATE_ERROR = 0x8300,
  LOG_GATE_DEBUG = 0x8200,
  LOG_GATE_VERBOSE = 0x8000,
};

// The flag word. Plain word: read without synchronisation by the gates.
extern volatile uint32_t LogFlags;

inline bool LogErrorOn() { return (LogFlags & LOG_GATE_ERROR) != 0; }
inline bool LogDebugOn() { return (LogFlags & LOG_GATE_DEBUG) != 0; }
inline bool LogVerboseOn() { return (LogFlags & LOG_GATE_VERBOSE) != 0; }
inline bool LogDetailOn() {
  return (LogFlags & LOG_GATE_DEBUG) != 0 && (LogFlags & LOG_DETAIL) != 0;
}

// Formats with printf rules (message cut at 2048 bytes) and writes one line.
// Tests no gate itself.
void LogPrintf(const char* format, ...) BCAM_PRINTF(1, 2);
void LogPrintfV(const char* format, va_list args);
// Writes an already formatted text as one line.
void LogText(const char* text);
// The file half: builds the file line and writes it to the open log file.
void LogWriteLine(const char* text);
// "name: arg = (args)", the argument line of an export.
void LogApiArgs(const char* name, const char* format, ...) BCAM_PRINTF(2, 3);

// Milliseconds of the monotonic clock (the injectable clock of the port layer).
int64_t NowMs();

}  // namespace bcam
