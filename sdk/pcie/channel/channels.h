// The grabber channels the system presents, by channel id; filled once by
// the operating system's half (the driver's device interfaces on Windows,
// the register files in /dev on Linux).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "pcie/channel/pci_base.h"

namespace bcam::pcie {

using ChannelMap = std::map<std::string, std::shared_ptr<PciBase>>;

// Adds every usable channel the system lists; ids already in the map keep
// their channel.
void FindChannels(ChannelMap& map);

}  // namespace bcam::pcie
