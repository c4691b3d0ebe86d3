// The log facility: flag word, log file, line building and writing.
#include "foundation/log/log.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "port/clock.h"
#include "port/debug_output.h"
#include "port/file.h"
#include "port/local_time.h"
#include "port/thread.h"

namespace bcam {

std::atomic<uint32_t> LogFlags{0};

namespace {

#if defined(_WIN32)
constexpr size_t kMessageBytes = 2048;
constexpr bool kDebuggerWhenNoFile = true;
#else
constexpr size_t kMessageBytes = 1024;
constexpr bool kDebuggerWhenNoFile = false;
#endif
constexpr size_t kFileLineBytes = 4096;
constexpr size_t kDebuggerLineBytes = 2048;
constexpr size_t kApiArgsBytes = 2048;

constexpr uint32_t kOpenClears = LOG_ERROR | LOG_DEBUG | LOG_VERBOSE | LOG_DETAIL | LOG_DATED;

// Written once (start-up or the host's call), read by every writer.
std::atomic<int> logFd{-1};
// Monotonic milliseconds (32-bit) when the file beside the library opened.
std::atomic<uint32_t> logStartMs{0};

uint32_t NowMs32() { return static_cast<uint32_t>(NowMs()); }

// A line under construction in a caller's stack buffer. Appending never goes
// past `cap - 1 - reserve` bytes, so the `reserve` bytes of a line end always
// fit after a cut text.
class Line {
 public:
  Line(char* data, size_t cap, size_t reserve) : data_(data), cap_(cap), reserve_(reserve) { data_[0] = '\0'; }
  void Printf(const char* format, ...) BCAM_PRINTF(2, 3) {
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(data_ + len_, Room() + 1, format, args);
    va_end(args);
    if (n > 0) len_ += static_cast<size_t>(n) < Room() ? static_cast<size_t>(n) : Room();
    data_[len_] = '\0';
  }
  void Append(const char* text) {
    size_t n = strnlen(text, Room());
    std::memcpy(data_ + len_, text, n);
    len_ += n;
    data_[len_] = '\0';
  }
  // The line end goes into the reserve.
  void End(const char* end) {
    size_t n = strnlen(end, cap_ - 1 - len_);
    std::memcpy(data_ + len_, end, n);
    len_ += n;
    data_[len_] = '\0';
  }
  const char* data() const { return data_; }
  size_t size() const { return len_; }

 private:
  size_t Room() const { return cap_ - 1 - reserve_ - len_; }
  char* data_;
  size_t cap_;
  size_t reserve_;
  size_t len_ = 0;
};

void WriteDebuggerLine(const char* text) {
  char buffer[kDebuggerLineBytes];
  Line line(buffer, sizeof buffer, 1);
  uint32_t ms = NowMs32();
  line.Printf("#:[%u:%02u:%02u.%03u][%u]", ms / 3600000u, ms / 60000u % 60u, ms / 1000u % 60u, ms % 1000u,
              port::CurrentThreadId());
  line.Append(text);
  line.End("\n");
  port::DebugOutput(line.data());
}

bool HasLetter(const char* letters, char c) { return std::strchr(letters, c) != nullptr; }

}  // namespace

int64_t NowMs() { return port::NowMs(); }

uint32_t LogFlagsUpdate(uint32_t clear, uint32_t set) {
  uint32_t old = LogFlags.load(std::memory_order_relaxed);
  while (!LogFlags.compare_exchange_weak(old, (old & ~clear) | set, std::memory_order_acq_rel,
                                         std::memory_order_relaxed)) {
  }
  return old;
}

bool LogFileOpen() { return logFd.load(std::memory_order_acquire) >= 0; }

void LogWriteLine(const char* text, bool lineEnd) {
  int fd = logFd.load(std::memory_order_acquire);
  if (fd < 0) return;
  char buffer[kFileLineBytes];
  Line line(buffer, sizeof buffer, 2);
  uint32_t tid = port::CurrentThreadId();
  if (LogFlagsNow() & LOG_DATED) {
    port::LocalTime t = port::LocalTimeNow();
    line.Printf("[%02d%02d %02d:%02d:%02d.%03d][%u]", t.month, t.day, t.hour, t.minute, t.second, t.millisecond, tid);
  } else {
    uint32_t elapsed = NowMs32() - logStartMs.load(std::memory_order_relaxed);
    line.Printf("[%02u:%02u:%02u.%03u][%u]", elapsed / 3600000u, elapsed / 1000u % 3600u / 60u, elapsed / 1000u % 60u,
                elapsed % 1000u, tid);
  }
  line.Append(text ? text : "");
  if (lineEnd) line.End("\r\n");
  port::WriteAll(fd, line.data(), line.size());  // a failed write loses the line
}

void LogText(const char* text) {
  if (LogFileOpen()) {
    LogWriteLine(text, true);
  } else if (kDebuggerWhenNoFile) {
    WriteDebuggerLine(text ? text : "");
  }
}

void LogPrintfV(const char* format, va_list args) {
  if (!kDebuggerWhenNoFile && !LogFileOpen()) return;
  if (!format) return;
  char message[kMessageBytes];
  std::vsnprintf(message, sizeof message, format, args);  // cuts, always terminates
  LogText(message);
}

void LogPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogPrintfV(format, args);
  va_end(args);
}

void LogApiArgs(const char* name, const char* format, ...) {
  if (!kDebuggerWhenNoFile && !LogFileOpen()) return;
  char text[kApiArgsBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format ? format : "", args);
  va_end(args);
  LogPrintf("%s: arg = (%s)", name ? name : "", text);
}

const char* const kLogLetterCandidates[16] = {
    "", "a", "g", "l", "ag", "al", "ga", "gl", "la", "lg", "agl", "alg", "gal", "gla", "lag", "lga",
};

bool LogOpenFile(const port::PathChar* libraryPath, const char* letters) {
  if (!libraryPath || !letters || LogFileOpen()) return false;
  port::PathString path(libraryPath);
  size_t dot = path.rfind(BCAM_PATH('.'));
  if (dot == port::PathString::npos || dot < port::FileNameStart(path)) return false;
  path.resize(dot + 1);
  for (const char* c = letters; *c; ++c) path.push_back(static_cast<port::PathChar>(*c));
  path += BCAM_PATH("log");

  int fd = port::OpenExistingForWrite(path.c_str(), HasLetter(letters, 'a'));
  if (fd < 0) return false;
  int expected = -1;
  if (!logFd.compare_exchange_strong(expected, fd, std::memory_order_acq_rel)) {
    port::CloseFile(fd);
    return false;
  }
  logStartMs.store(NowMs32(), std::memory_order_relaxed);
  LogFlagsUpdate(kOpenClears, LOG_VERBOSE | (HasLetter(letters, 'g') ? LOG_DETAIL : 0u) |
                                  (HasLetter(letters, 'l') ? LOG_DATED : 0u));
  return true;
}

bool LogOpenBesideLibrary(const port::PathChar* libraryPath) {
  if (!libraryPath || !libraryPath[0]) return false;
  for (const char* letters : kLogLetterCandidates) {
    if (LogOpenFile(libraryPath, letters)) return true;
  }
  return false;
}

HRESULT LogOpenHostFile(const port::PathChar* path) {
  if (LogFileOpen()) return BRISOMATCAM_E_UNEXPECTED;
  if (!path) return BRISOMATCAM_E_INVALIDARG;
  port::FileError error = port::FileError::None;
  int fd = port::CreateForWrite(path, &error);
  if (fd < 0) {
    switch (error) {
      case port::FileError::NotFound:
      case port::FileError::Exists:
      case port::FileError::InvalidArgument:
        return BRISOMATCAM_E_INVALIDARG;
      case port::FileError::AccessDenied:
        return BRISOMATCAM_E_ACCESSDENIED;
      default:
        return BRISOMATCAM_E_FAIL;
    }
  }
  int expected = -1;
  if (!logFd.compare_exchange_strong(expected, fd, std::memory_order_acq_rel)) {
    port::CloseFile(fd);  // another caller won the race
    return BRISOMATCAM_E_UNEXPECTED;
  }
  LogFlagsUpdate(0, LOG_DATED);
  return BRISOMATCAM_S_OK;
}

HRESULT LogSetLevel(int level) {
  uint32_t clear = 0, set = 0;
  switch (level) {
    case 0:
      clear = LOG_LEVEL_BITS;
      break;
    case 1:
      clear = LOG_DEBUG | LOG_VERBOSE;
      set = LOG_ERROR;
      break;
    case 2:
      clear = LOG_ERROR | LOG_VERBOSE;
      set = LOG_DEBUG;
      break;
    case 3:
    case 4:
      clear = LOG_ERROR | LOG_DEBUG;
      set = LOG_VERBOSE;
      break;
    default:
      return BRISOMATCAM_E_INVALIDARG;
  }
  uint32_t before = LogFlagsUpdate(clear, set) & LOG_LEVEL_BITS;
  return before == set ? BRISOMATCAM_S_FALSE : BRISOMATCAM_S_OK;
}

void LogPutPrivateFlag(uint32_t value, uint32_t mask) { LogFlagsUpdate(mask, value); }

bool LogTypeOn(int type) {
  switch (type) {
    case 0:
      return true;
    case 1:
      return LogErrorOn();
    case 2:
      return LogDebugOn();
    default:
      return LogVerboseOn();
  }
}

void LogResetForTest() {
  int fd = logFd.exchange(-1, std::memory_order_acq_rel);
  if (fd >= 0) port::CloseFile(fd);
  logStartMs.store(0, std::memory_order_relaxed);
  LogFlags.store(0, std::memory_order_relaxed);
}

}  // namespace bcam
