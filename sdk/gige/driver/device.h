// The packet driver's device as the driver engine speaks to it: opened by
// name, control requests (a code, input and output bytes; the system's
// error and the output bytes returned), the cancellation of a request in
// flight, and the engine's event that the driver may signal.
//
// Windows opens the kernel driver's device (platform/windows/gige/driver);
// other systems have no such device. Tests register a stand-in driver
// through SetGigeDriverOpener, as SetGigeEngineFactory does for engines.
//
// Threads: the engine's loop thread and application threads (hand-back,
// options, statistics) send requests at once; each request waits for its own
// completion. Cancel() comes from the thread that stops the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bcam {

// Windows error codes the driver engine tells apart.
enum : uint32_t {
  kWinErrorFileNotFound = 2,
  kWinErrorBusy = 170,
  kWinErrorOperationAborted = 995,
  kWinErrorNotFound = 1168,
};

class GigeDriverDevice {
 public:
  virtual ~GigeDriverDevice() = default;
  // One control request: 0 or the system's error; `returned` gets the
  // output bytes written.
  virtual uint32_t Control(uint32_t code, const void* in, uint32_t inBytes, void* out, uint32_t outBytes,
                           uint32_t& returned) = 0;
  // Ends the requests in flight (they answer an error).
  virtual void Cancel() = 0;
  // The engine's event: auto-reset, unsignalled at first. False when it
  // cannot be made.
  virtual bool MakeEvent() = 0;
  // Its value as the bind record carries it (the handle).
  virtual uint64_t EventValue() const = 0;
  // Waits up to `ms` for the event.
  virtual void WaitEvent(uint32_t ms) = 0;
};

// Opens the device `name` (read, write, not shared, existing only); null
// with the system's error in `error` when it cannot.
using GigeDriverOpener = std::function<std::unique_ptr<GigeDriverDevice>(const std::string& name, uint32_t& error)>;

std::unique_ptr<GigeDriverDevice> OpenGigeDriver(const std::string& name, uint32_t& error);
// Replaces the opener (tests); an empty one restores the system's.
void SetGigeDriverOpener(GigeDriverOpener opener);

namespace gigeos {
// The system's device (Windows); elsewhere none, error 2.
std::unique_ptr<GigeDriverDevice> OpenDriverDevice(const std::string& name, uint32_t& error);
}  // namespace gigeos

}  // namespace bcam
