// The simulated camera's encoder of its discovery reply: the profile written
// field by field in wire order (STR, LIST, ADDR16 and RES as the wire format
// defines them), versions 1 to 5.
#pragma once

#include <cstdint>
#include <vector>

#include "peers/gige_sim/sim_profile.h"

namespace bcam::gigesim {

// The body of the reply (what follows 'X','W',0,'B').
std::vector<uint8_t> EncodeDescriptionBody(const SimCameraProfile& p);
// The whole reply datagram.
std::vector<uint8_t> EncodeDiscoveryReply(const SimCameraProfile& p);

}  // namespace bcam::gigesim
