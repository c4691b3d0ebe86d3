// The transports of the Windows build: a path that begins with a backslash
// is a WinUSB device-interface path, any other one a vendor-driver id.
#pragma once

namespace bcam {

// Makes them the transports of every device path (done at library start;
// callable again, for instance after a test's own factory was removed).
void InstallWindowsUsbTransport();

}  // namespace bcam
