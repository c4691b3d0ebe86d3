// SimScene: the known picture a simulated sensor sends, and its reading on
// the frames a host receives.
//
// The scene of a frame is a pure function of (frame counter, width, height)
// and the scene's own mosaic and depth, so whoever knows the counter of a
// delivered frame can draw the raw frame the sensor sent and check what the
// library made of it. It holds, in sensor coordinates (row 0 = the first row
// the sensor sends):
//   - a textured background: every site a different value that changes from
//     frame to frame (a stale, shifted or mixed frame shows anywhere);
//   - eight flat patches, four saturated colours, two mixed ones and two
//     greys (monochrome scenes: eight distinct grey levels), in a 4 x 2 grid
//     over the lower part of the frame, large enough that their centres keep
//     their colour through demosaic;
//   - the frame counter in the upper left corner: kCounterBits square blocks
//     of whole 2 x 2 mosaic cells, full scale for a 1 and 0 for a 0, one row
//     of the bits and below it one row of their complements, so a reader
//     needs no threshold and tells an unreadable counter from a wrong one.
//
// Samples: depth 8 one byte per site; depths 9 to 16 one little-endian
// 16-bit word per site holding `depth` significant bits.
//
// SceneView reads a delivered image in whatever layout the library gives:
// rows top-down or bottom-up, padded strides, B,G,R or R,G,B order, 1, 3 or
// 4 samples per pixel of 8 or 16 bits; a raw mosaic reads as one channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace bcam::usbsim {

// A colour in samples of the scene's depth; monochrome scenes set all three.
struct SceneColour {
  uint32_t r, g, b;
  bool operator==(const SceneColour&) const = default;
};

struct SceneRect {
  uint32_t x0, y0, x1, y1;  // x1, y1 exclusive
};

// Where the parts of the scene lie in a frame of a size.
struct SceneLayout {
  uint32_t block;     // side of a counter block (even)
  uint32_t counterX;  // left of the first counter block
  uint32_t counterY;  // top of the bit row; the complement row follows
  SceneRect patches[8];
  // The inner part of patch i that keeps its colour through demosaic.
  SceneRect Inner(unsigned i) const;
};

// Pattern codes of the 2 x 2 cell at the frame origin (row-wise):
// 0 G R / B G, 1 R G / G B, 2 B G / G R, 3 G B / R G; 4 and above monochrome.
class SimScene {
 public:
  static constexpr unsigned kPatches = 8;
  static constexpr unsigned kCounterBits = 24;
  static constexpr uint8_t kMono = 4;

  SimScene(uint8_t pattern, unsigned depth);
  virtual ~SimScene() = default;

  uint8_t Pattern() const { return pattern_; }
  bool Mono() const { return pattern_ >= kMono; }
  unsigned Depth() const { return depth_; }
  uint32_t Max() const { return (1u << depth_) - 1; }
  unsigned BytesPerSample() const { return depth_ > 8 ? 2 : 1; }
  size_t FrameBytes(uint32_t width, uint32_t height) const { return size_t(width) * height * BytesPerSample(); }

  static SceneLayout Layout(uint32_t width, uint32_t height);
  // The colour of patch i (0 .. kPatches - 1) at the scene's depth.
  SceneColour PatchColour(unsigned i) const;
  // The colour (0 red, 1 green, 2 blue) a site of the mosaic samples.
  unsigned SiteColour(uint32_t x, uint32_t y) const;

  // Draws frame `counter` (its low kCounterBits bits are shown) into `out`
  // of FrameBytes(width, height) bytes. A scene of another picture draws
  // that one and the counter over it (DrawCounter).
  virtual void Draw(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const;
  std::vector<uint8_t> Frame(uint32_t counter, uint32_t width, uint32_t height) const;
  // The same frame as one sample per site.
  std::vector<uint16_t> Samples(uint32_t counter, uint32_t width, uint32_t height) const;

  // The picture behind Draw, as a sensor films it: R, G, B samples of the
  // scene's depth for the pixels of `window` (rows top-down, window.x1 -
  // window.x0 pixels a row) of the whole frame of width x height, without
  // the counter. The mosaic of the whole frame's picture with the counter
  // over it is Draw's frame. A scene of another picture gives that one.
  virtual void DrawPicture(uint32_t counter, uint32_t width, uint32_t height, const SceneRect& window,
                           uint16_t* rgb) const;
  // The counter blocks of frame `counter` over a picture of width x height
  // pixels (all three samples full scale for a lit block, 0 for a dark one).
  void DrawCounterPicture(uint32_t counter, uint32_t width, uint32_t height, uint16_t* rgb) const;

 protected:
  // The counter blocks of frame `counter`, drawn over what `out` holds.
  void DrawCounter(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const;
  // Sample i of a frame of `out`, in the scene's sample layout.
  void Put(uint8_t* out, size_t i, uint32_t v) const;

 private:
  uint32_t Level(uint32_t permille) const { return (Max() * permille + 500) / 1000; }
  // Rectangle `r` (cut at the frame's edge) in colour `c`, mosaiced.
  void Fill(const SceneRect& r, const SceneColour& c, uint32_t width, uint32_t height, uint8_t* out) const;

  uint8_t pattern_;
  unsigned depth_;
};

// A delivered image, read in scene coordinates.
struct SceneView {
  const uint8_t* data;
  uint32_t width, height;
  size_t stride;          // bytes from one row to the next in memory
  unsigned channels = 3;  // samples per pixel: 1, 3 or 4
  unsigned bytesPerSample = 1;
  bool bottomUp = true;  // memory row 0 holds scene row height - 1
  bool bgr = true;       // B,G,R order (else R,G,B); ignored for 1 channel

  // A raw mosaic of one sample per site, rows top-down, unpadded.
  static SceneView Raw(const uint8_t* data, uint32_t width, uint32_t height, unsigned bytesPerSample);

  // Colour c (0 red, 1 green, 2 blue; any for 1 channel) at scene (x, y).
  uint32_t Sample(uint32_t x, uint32_t y, unsigned c) const;
};

// The counter the image shows, or nothing when the blocks cannot be read
// (a bit and its complement not clearly apart).
std::optional<uint32_t> ReadSceneCounter(const SceneView& view);
// The mean colour of patch i's inner part, rounded.
SceneColour ReadScenePatch(const SceneView& view, unsigned i);

}  // namespace bcam::usbsim
