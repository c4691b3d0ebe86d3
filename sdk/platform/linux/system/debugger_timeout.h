// Whether a network camera gets the long time-out of a debugged process.
//
// The camera's GigE time-out mode decides: 1 normal, 2 long, anything else
// (0, automatic) long exactly while a tracer such as a debugger is attached,
// as the "TracerPid" field of the process status file tells. The answer goes
// to the device part as the named value "gigetimeout" (only the GigE back-end
// handles it; the others answer as for any name they do not know).
#pragma once

#include <cstdint>
#include <string>

#include "brisomatcam.h"

namespace bcam {

class Cam;

inline constexpr uint32_t kGigeTimeoutAutomatic = 0;
inline constexpr uint32_t kGigeTimeoutNormal = 1;
inline constexpr uint32_t kGigeTimeoutLong = 2;

// The process status file read for the tracer (tests point it at a file of
// their own); empty: "/proc/self/status".
void SetProcStatusPathForTest(const std::string& path);

// A tracer is attached: the field is there and reads as a non-zero number.
// An unreadable file reads as not traced.
bool TracerAttached();

// Passes the flag of `mode` to `device` and answers the device's result.
HRESULT SetGigeTimeoutForDebugger(Cam& device, uint32_t mode);

}  // namespace bcam
