// What the simulated camera streams: the start packet as the camera reads
// it, the bytes of each frame (a deterministic image and the trailer laid
// out by the profile's frame-information list) and its cutting into data
// packets. A test computes the frames the camera sent with the same
// functions and compares them with what the host delivered.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "peers/gige_sim/sim_profile.h"

namespace bcam::gigesim {

// A start packet as the camera reads it.
struct SimStreamSetup {
  uint8_t session = 0;
  uint8_t res = 0;
  bool deep = false;
  uint8_t mtuClass = 1;
  uint8_t pixfmt = 0;
  uint16_t roiLeft = 0, roiTop = 0, roiWidth = 0, roiHeight = 0;
  std::vector<std::array<uint16_t, 4>> rois;  // left, top, right, bottom
  std::array<uint16_t, 3> ports{};            // four-socket cameras: host ports of sockets 1 to 3
  uint32_t length = 0;                        // meaningful bytes of the start packet
};

// Reads a start packet; `fourSockets` when the camera streams over four
// sockets (the port list follows the extra ROIs). False when it is too short.
bool ParseStartPacket(const uint8_t* d, size_t n, bool fourSockets, SimStreamSetup& out);

// Payload bytes per data packet of an MTU class.
uint32_t DsizeOfMtuClass(uint8_t mtuClass);

// Bytes of an image of `pixels` pixels in pixel format `pixfmt`.
uint64_t ImageBytes(uint8_t pixfmt, uint64_t pixels);
// Width and height of the frames of a stream: the ROI's when it has a size,
// else the resolution's.
std::array<uint32_t, 2> FrameSize(const SimCameraProfile& p, const SimStreamSetup& s);

// The value the trailer carries for frame-information `id` of frame `frame`
// (id 0 the frame number, id 1 frame x tsTicksPerFrame, others a
// deterministic pattern of id and frame).
uint64_t TrailerValue(const SimCameraProfile& p, uint16_t id, uint32_t frame);
// The image bytes of frame `frame`.
std::vector<uint8_t> FrameImage(const SimCameraProfile& p, const SimStreamSetup& s, uint32_t frame);
// The trailer of frame `frame` (`extrabytes` long).
std::vector<uint8_t> FrameTrailer(const SimCameraProfile& p, uint32_t frame);
// Image then trailer.
std::vector<uint8_t> FrameBytes(const SimCameraProfile& p, const SimStreamSetup& s, uint32_t frame);

// Header size of a data datagram (16, or 18 with the two leading bytes).
inline uint32_t DataHeaderSize(const SimCameraProfile& p) { return p.hsizemode == 1 ? 18 : 16; }
inline uint32_t PacketCount(size_t frameBytes, uint32_t dsize) { return uint32_t((frameBytes + dsize - 1) / dsize); }
// Data datagram `pno` of a frame: header (frame number, packet number,
// total) and its piece of the frame.
std::vector<uint8_t> DataPacket(uint8_t hsizemode, uint8_t session, uint32_t frame, uint32_t pno,
                                const std::vector<uint8_t>& frameBytes, uint32_t dsize);

}  // namespace bcam::gigesim
