// The USB cameras' stored user name and serial number as the open by
// "name:"/"sn:" and the enumeration's user names read them: each through a
// temporary device object on the device's path that opens only its handle.
#pragma once

namespace bcam {

// Fills the USB reader of the open and enumeration table.
void InstallUsbTextReader();

}  // namespace bcam
