// What the simulated camera streams: the start packet as the camera reads
// it, the bytes of each frame (the shared scene of the simulated cameras as
// the sensor films it, in the stream's pixel format, and the trailer laid
// out by the profile's frame-information list) and its cutting into data
// packets. A test computes the frames the camera sent with the same
// functions and compares them with what the host delivered.
//
// The image: the scene (peers/usb_sim/sim_scene.h: patches and frame
// counter, the frame number as its counter) of the profile's mosaic at the
// depth of the pixel format, drawn over the whole sensor (the resolution
// of the stream), read out through the profile's raw response (the place of
// a sensor model: the scene's samples as they are when it has none) and
// cut to the stream's region of interest. Samples go out as the format
// lays them: one byte (8 bits), one little-endian 16-bit word (9 to 16
// bits), packed (RAW12PACK: two pixels in 3 bytes, b0 | (b1 & 0xF) << 8 and
// b1 >> 4 | b2 << 4; RAW10PACK: four pixels in 5 bytes read as a big-endian
// 40-bit number, pixel k in bits 10k..10k+9; both padded with zeros to
// their image size); the formats a camera's own processor makes (YUV,
// RGB888) carry the 8-bit sample of each site in every byte of its pixel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "peers/gige_sim/sim_profile.h"
#include "peers/usb_sim/sim_scene.h"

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

// Bits of a sample of pixel format `pixfmt` (8 for the formats of the
// camera's own processor).
unsigned SampleBits(uint8_t pixfmt);

// The scene as a camera films it: the scene of mosaic `pattern` (4 and above
// monochrome) at `depth` bits over a sensor of `sensorWidth` x
// `sensorHeight`, through `response`, seen through the window whose first
// site is (`left`, `top`). Draw(counter, w, h) gives the w x h window
// (sites outside the sensor read 0); its own mosaic code is that of the
// window's first cell, so the references of a test demosaic it as the
// host does.
class SimFilm : public usbsim::SimScene {
 public:
  SimFilm(uint8_t pattern, unsigned depth, uint32_t sensorWidth, uint32_t sensorHeight, uint32_t left = 0,
          uint32_t top = 0, SimRawResponse response = {});
  void Draw(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const override;
  // The samples of the whole sensor for frame `counter`.
  std::vector<uint16_t> Sensor(uint32_t counter) const;

 private:
  usbsim::SimScene scene_;
  uint32_t sensorWidth_, sensorHeight_, left_, top_;
  SimRawResponse response_;
};

// What the camera films for a stream: the profile's mosaic, the format's
// depth, the stream's resolution and region.
SimFilm FilmOf(const SimCameraProfile& p, const SimStreamSetup& s);

// The value the trailer carries for frame-information `id` of frame `frame`
// (id 0 the frame number, id 1 frame x tsTicksPerFrame, others a
// deterministic pattern of id and frame).
uint64_t TrailerValue(const SimCameraProfile& p, uint16_t id, uint32_t frame);
// The raw samples of frame `frame` (one per site of the frame, row 0 first).
std::vector<uint16_t> FrameSamples(const SimCameraProfile& p, const SimStreamSetup& s, uint32_t frame);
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
