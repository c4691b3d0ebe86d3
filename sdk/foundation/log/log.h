// Process-wide log facility of the SDK.
//
// One 32-bit flag word selects the log levels and carries a few feature
// switches. Callers test the gate before formatting anything, and a line
// starts with the operation's name; one macro per gate does both:
//
//     BCAM_LOG_DEBUG("CfgUsbBlockSize", "%u", size);
//
// is `if (LogDebugOn()) LogPrintf("%s: %u", "CfgUsbBlockSize", size);`.
//
// Lines go to the log file beside the library when one exists (or a file the
// host named); on Windows otherwise to the debugger output, on Linux nowhere
// (and on Linux the calls return before formatting when no file is open).
// Writing a line allocates nothing on the heap and takes no lock: it is built
// in stack buffers (texts that do not fit are cut, never overrun) and handed
// to the file in one write, so lines of different threads do not mix.
//
// File lines, ending in "\r\n":
//   undated  "[hh:mm:ss.mmm][tid]text"   time since the log file was opened,
//                                        hours not wrapped (may be 3+ digits)
//   dated    "[MMDD hh:mm:ss.mmm][tid]text"   local wall-clock time
// Debugger lines (Windows, no file): "#:[h:mm:ss.mmm][tid]text\n", the
// monotonic clock's milliseconds as a 32-bit count.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>

#include "brisomatcam.h"
#include "port/path.h"

#if defined(__MINGW32__)
#define BCAM_PRINTF(f, a) __attribute__((format(gnu_printf, f, a)))
#else
#define BCAM_PRINTF(f, a) __attribute__((format(printf, f, a)))
#endif

// Format of a wide text argument: wide on Windows, narrow elsewhere.
#if defined(_WIN32)
#define BCAM_FMT_WS "%ls"
#else
#define BCAM_FMT_WS "%s"
#endif

namespace bcam {

// Bits of LogFlags.
enum : uint32_t {
  LOG_ERROR = 0x100,
  LOG_DEBUG = 0x200,
  LOG_DEFECT = 0x400,        // listing of the defect tables after a read
  LOG_GIGE_DEBUG = 0x800,    // switches nothing in this library
  LOG_LUT = 0x1000,          // switches nothing in this library
  LOG_IMAGING_KIT = 0x2000,  // software pipeline may use the imaging kit
  LOG_SIMD = 0x4000,         // vector kernels enabled
  LOG_VERBOSE = 0x8000,
  LOG_DETAIL = 0x10000,
  LOG_DATED = 0x20000,
  LOG_LENIENT = 0x80000,       // private lenient mode
  LOG_KIT_VARIANT = 0x100000,  // private imaging-kit variant

  LOG_LEVEL_BITS = 0x8300,  // error | debug | verbose

  LOG_GATE_ERROR = 0x8300,
  LOG_GATE_DEBUG = 0x8200,
  LOG_GATE_VERBOSE = 0x8000,
};

// The flag word. Readers take it with a relaxed load (LogFlagsNow): a gate
// needs the bits, not an order against other memory. Writers in the library
// go through LogFlagsUpdate; tests may store a whole word.
extern std::atomic<uint32_t> LogFlags;

// The flag word now, one relaxed load.
inline uint32_t LogFlagsNow() { return LogFlags.load(std::memory_order_relaxed); }

inline bool LogErrorOn() { return (LogFlagsNow() & LOG_GATE_ERROR) != 0; }
inline bool LogDebugOn() { return (LogFlagsNow() & LOG_GATE_DEBUG) != 0; }
inline bool LogVerboseOn() { return (LogFlagsNow() & LOG_GATE_VERBOSE) != 0; }
inline bool LogDetailOn() {
  const uint32_t flags = LogFlagsNow();
  return (flags & LOG_GATE_DEBUG) != 0 && (flags & LOG_DETAIL) != 0;
}

// Atomic read-modify-write of LogFlags: clears `clear`, then sets `set`.
// Returns the previous word. Every writer of the word goes through this, so
// concurrent writers lose no bits.
uint32_t LogFlagsUpdate(uint32_t clear, uint32_t set);

// Formats with printf rules (message cut at 2048 bytes, 1024 on Linux) and
// writes one line. Tests no gate itself.
void LogPrintf(const char* format, ...) BCAM_PRINTF(1, 2);
void LogPrintfV(const char* format, va_list args);
// Writes an already formatted text as one line.
void LogText(const char* text);
// The file half: stamps the text, adds "\r\n" when `lineEnd`, and writes the
// line (at most 4096 bytes) to the open log file. Nothing when none is open.
void LogWriteLine(const char* text, bool lineEnd = true);
// "name: arg = (args)", the argument line of an export (args cut at 2048).
void LogApiArgs(const char* name, const char* format, ...) BCAM_PRINTF(2, 3);

// True when a log file is open.
bool LogFileOpen();

// Log file beside the library. The candidate letter strings, in the order
// they are tried: "", then every ordered selection of distinct letters of
// "agl", shorter ones first. a = append, g = extra detail, l = dated lines.
extern const char* const kLogLetterCandidates[16];
// Opens <library path up to its last '.'><letters>"log" when that file
// exists (never creates it); the '.' must be in the file name. On success sets
// the level to verbose (clearing debug, error, detail and dated), then detail
// for "g" and dated for "l", and restarts the elapsed-time origin.
bool LogOpenFile(const port::PathChar* libraryPath, const char* letters);
// Tries every candidate in order; true when one opened.
bool LogOpenBesideLibrary(const port::PathChar* libraryPath);
// Opens (creates, empties) a log file the host named; sets dated lines.
// E_UNEXPECTED when a log file is open already; E_INVALIDARG when the path
// or its directory does not exist (or is null); E_ACCESSDENIED; E_FAIL.
HRESULT LogOpenHostFile(const port::PathChar* path);
// The host's level: 0 none, 1 error, 2 debug, 3 or 4 verbose. S_FALSE when
// that level was already the one in force, S_OK after a change,
// E_INVALIDARG for other values.
HRESULT LogSetLevel(int level);
// LogFlags = value | (LogFlags & ~mask).
void LogPutPrivateFlag(uint32_t value, uint32_t mask);
// Gate of a host message type: 0 always, 1 error, 2 debug, other verbose.
bool LogTypeOn(int type);

// One gated line "<name>: <format>": nothing is formatted (nor are the
// arguments evaluated) while the gate is shut. `format` is a string literal.
#define BCAM_LOG_IF(gate, name, format, ...)                                               \
  do {                                                                                     \
    if (::bcam::gate()) ::bcam::LogPrintf("%s: " format, name __VA_OPT__(, ) __VA_ARGS__); \
  } while (0)
#define BCAM_LOG_ERROR(name, ...) BCAM_LOG_IF(LogErrorOn, name, __VA_ARGS__)
#define BCAM_LOG_DEBUG(name, ...) BCAM_LOG_IF(LogDebugOn, name, __VA_ARGS__)
#define BCAM_LOG_VERBOSE(name, ...) BCAM_LOG_IF(LogVerboseOn, name, __VA_ARGS__)
#define BCAM_LOG_DETAIL(name, ...) BCAM_LOG_IF(LogDetailOn, name, __VA_ARGS__)

// A switch as the log lines write it: "true" or "false".
inline const char* TrueFalse(bool on) { return on ? "true" : "false"; }

// Test seam: closes the log file and clears LogFlags, as at load time.
void LogResetForTest();

// Milliseconds of the monotonic clock (the injectable clock of the port layer).
int64_t NowMs();

}  // namespace bcam
