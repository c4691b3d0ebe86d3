// The grabber units of the Linux driver: the character devices of a device
// directory named "kjpciedrv<unit>_user" (after links), each mapped as its
// unit's register window. The unit's id is "kjpciedrv<unit>".
#pragma once

#include <string>

#include "pcie/channel/channels.h"

namespace bcam::pcie {

// Scans `devDir` (normally "/dev") and adds one channel per unit that opens
// and maps. A unit already in the map keeps its channel; the new window is
// unmapped. An open or map failure is logged ("open, errno") and skipped; a
// directory that cannot be read ends the scan quietly.
void EnumXdma(ChannelMap& map, const std::string& devDir = "/dev");

// The unit number of a register file's name, or false.
bool XdmaUnit(const char* name, unsigned& unit);

}  // namespace bcam::pcie
