// The register ports over a GenTL port handle (an interface, a device
// module or a remote device) of a module's producer: GCReadPort and
// GCWritePort, a failure logged ("CtiReadPort" / "CtiWritePort": "err =
// <GenTL code>") and answered as its result code.
#pragma once

#include "gentl/api/functions.h"
#include "tl/description/port.h"

namespace bcam {

PortReadFn CtiReadPort(const CtiFunctions& functions, PORT_HANDLE handle);
PortWriteFn CtiWritePort(const CtiFunctions& functions, PORT_HANDLE handle);

}  // namespace bcam
