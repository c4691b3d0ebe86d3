// The grabber channels of the Windows driver: the present device interfaces
// of its class, each with its register file "<interface path>\user".
#pragma once

#include <windows.h>

#include <string>

#include "pcie/channel/channels.h"

namespace bcam::pcie {

// The driver's device interface class {a8af2540-e35c-458a-b92c-7236b55ec8d9}.
extern const GUID kGrabberInterfaceClass;

// The channel id of an interface path: the narrow path without the first
// "\\?\pci#ven_", "dev_", "subsys_", "rev_" and class texts (case exact).
std::string PciPathToId(const std::wstring& path);
// Whether an id can name a channel (1 to 62 characters, so that '|' and the
// id fit a camera id with its terminator).
bool PciIdAccepted(const std::string& id);

// Lists the interfaces through the device-setup functions and opens each
// register file (read and write, not shared, existing only); an open that
// fails is logged ("open, errno"), a rejected id skipped. Ids already in the
// map keep their channel (the new file is closed).
void EnumPcie(ChannelMap& map);

}  // namespace bcam::pcie
