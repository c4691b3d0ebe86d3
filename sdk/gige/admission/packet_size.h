// Stream packet size of a GigE camera on an adapter: the payload bytes per
// data packet (dsize) chosen from the adapter's MTU, and the MTU class the
// start packet tells the camera.
#pragma once

#include <cstdint>

namespace bcam {

// dsize for a camera (model flags, flags2) with stream header size `hsize`
// (16 or 18) on an adapter of MTU `mtu`:
//   flags2 bit 8:  8832, 6400, 3968 when mtu >= hsize + 8860, 6428, 3996; else 1408
//   flags bit 45:  8000 when mtu >= hsize + 8028; else the common ladder
//   otherwise:     8800 when mtu >= hsize + 8828; else the common ladder
//   common ladder: 6400, 4000 when mtu >= hsize + 6428, 4028; else 1408
uint32_t GigePacketSize(uint64_t flags, uint32_t flags2, int hsize, int mtu);

// MTU class of a dsize: 8832 and more 5, 8800.. 3, 8000.. 0, 6400.. 4,
// 4000.. 2, 3968.. 6, below 3968 1.
uint8_t GigeMtuClass(uint32_t dsize);

}  // namespace bcam
