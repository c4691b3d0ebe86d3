/*
 * Draws a picture of known content, as a raw mosaic or as RGB samples, and reads its counter and
 * patches back from an image. Layout is the geometry both sides share: writers and readers derive
 * it from the frame size alone, so a change there moves both together. Draw lays down texture,
 * then patches, then the counter; DrawPicture and DrawCounterPicture build the same picture in two
 * steps without the mosaic. No drawing leaves state behind, so equal arguments give equal frames.
 */
#include "peers/usb_sim/sim_scene.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace bcam::usbsim {

namespace {

struct PatchSpec {
  uint16_t r, g, b;  // per mille of full scale
  uint16_t mono;
};

// Red, green, blue, yellow, cyan, magenta, light grey, dark grey.
constexpr PatchSpec kPatchSpecs[SimScene::kPatches] = {
    {850, 100, 100, 100}, {100, 850, 100, 200}, {100, 100, 850, 300}, {850, 850, 100, 400},
    {100, 850, 850, 550}, {850, 100, 850, 650}, {700, 700, 700, 800}, {350, 350, 350, 900},
};

// Colour of each site of the 2 x 2 cell per pattern code, row-wise:
// [code][row parity][column parity]; 0 red, 1 green, 2 blue.
constexpr uint8_t kCellColour[4][2][2] = {
    {{1, 0}, {2, 1}},
    {{0, 1}, {1, 2}},
    {{2, 1}, {1, 0}},
    {{1, 2}, {0, 1}},
};

// The texture of the background: a different value at every site and frame.
uint32_t Texture(uint32_t x, uint32_t y, uint32_t counter) {
  // Unsigned arithmetic wraps, so the same site and counter hash alike on every host; Draw and
  // DrawPicture agree only because of that. The shifts carry high bits down to the low ones, which
  // the callers' modulo uses.
  uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ counter * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

uint32_t Even(uint32_t v) { return v & ~1u; }

}  // namespace

// Cuts a quarter off each side, at least 2 pixels. A patch 108 wide loses 27 left and right and
// keeps 54; one of 4 or less keeps nothing, and Mean then reports 0.
SceneRect SceneLayout::Inner(unsigned i) const {
  const SceneRect& p = patches[i];
  const uint32_t mx = std::max(2u, (p.x1 - p.x0) / 4), my = std::max(2u, (p.y1 - p.y0) / 4);
  return {p.x0 + mx, p.y0 + my, p.x1 - mx, p.y1 - my};
}

SimScene::SimScene(uint8_t pattern, unsigned depth) : pattern_(pattern), depth_(std::clamp(depth, 8u, 16u)) {}

// For 640 x 480 the block is 8, the patch grid spans x 40 to 600 from y 180, each cell is 140 x
// 134, and patch 0 is {56, 196, 164, 298}. Even rounds the edges down so that patches and blocks
// start on a whole mosaic cell; an odd edge would cut a cell apart.
SceneLayout SimScene::Layout(uint32_t width, uint32_t height) {
  SceneLayout l{};
  l.block = std::max(4u, 2 * std::min(width / 160, height / 120));
  l.counterX = l.block;
  l.counterY = l.block;
  // The counter's two rows end at 3 * block, so a top of at least 4 * block leaves a strip of
  // texture between them and the patches.
  const uint32_t top = Even(std::max(4 * l.block, height * 3 / 8));
  const uint32_t bottom = Even(height - height / 16), left = Even(width / 16), right = Even(width - width / 16);
  const uint32_t cw = Even((right - left) / 4), ch = Even((bottom - top) / 2);
  const uint32_t mx = Even(cw / 8), my = Even(ch / 8);
  for (unsigned i = 0; i < kPatches; ++i) {
    const uint32_t x = left + cw * (i % 4), y = top + ch * (i / 4);
    l.patches[i] = {x + mx, y + my, x + cw - mx, y + ch - my};
  }
  return l;
}

SceneColour SimScene::PatchColour(unsigned i) const {
  // Level rounds to nearest: 850 per mille at depth 8 is (255 * 850 + 500) / 1000 = 217.
  const PatchSpec& s = kPatchSpecs[i % kPatches];
  if (Mono()) {
    const uint32_t v = Level(s.mono);
    return {v, v, v};
  }
  return {Level(s.r), Level(s.g), Level(s.b)};
}

// The Mono test must come first, since the table has entries for codes 0 to 3 only. The 1 it gives
// makes Fill take c.g, which equals the other two in a grey.
unsigned SimScene::SiteColour(uint32_t x, uint32_t y) const { return Mono() ? 1 : kCellColour[pattern_][y & 1][x & 1]; }

void SimScene::Put(uint8_t* out, size_t i, uint32_t v) const {
  // The index counts samples, not bytes. Writing byte by byte fixes the low byte first whatever
  // the host's order.
  if (BytesPerSample() == 2) {
    out[2 * i] = uint8_t(v);
    out[2 * i + 1] = uint8_t(v >> 8);
  } else {
    out[i] = uint8_t(v);
  }
}

void SimScene::Fill(const SceneRect& r, const SceneColour& c, uint32_t width, uint32_t height, uint8_t* out) const {
  // Only the right and bottom edges need cutting, as unsigned coordinates cannot lie left of or
  // above the frame.
  const uint32_t x1 = std::min(r.x1, width), y1 = std::min(r.y1, height);
  for (uint32_t y = r.y0; y < y1; ++y)
    for (uint32_t x = r.x0; x < x1; ++x) {
      const unsigned k = SiteColour(x, y);
      Put(out, size_t(y) * width + x, k == 0 ? c.r : k == 1 ? c.g : c.b);
    }
}

void SimScene::Draw(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const {
  // At depth 8 both levels come from 38, so the texture runs from 38 to 76. The + 1 makes the
  // modulo reach the upper end.
  const uint32_t base = Level(150), span = Level(150) + 1;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) Put(out, size_t(y) * width + x, base + Texture(x, y, counter) % span);
  const SceneLayout l = Layout(width, height);
  for (unsigned i = 0; i < kPatches; ++i) Fill(l.patches[i], PatchColour(i), width, height, out);
  DrawCounter(counter, width, height, out);
}

void SimScene::DrawCounter(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const {
  const SceneLayout l = Layout(width, height);
  const SceneColour on{Max(), Max(), Max()}, off{0, 0, 0};
  // Bit 0 is the leftmost block. Counter 5 lights blocks 0 and 2 in the upper row and all the
  // others in the lower one.
  for (unsigned bit = 0; bit < kCounterBits; ++bit) {
    const bool one = (counter >> bit) & 1;
    const uint32_t x = l.counterX + bit * l.block;
    Fill({x, l.counterY, x + l.block, l.counterY + l.block}, one ? on : off, width, height, out);
    Fill({x, l.counterY + l.block, x + l.block, l.counterY + 2 * l.block}, one ? off : on, width, height, out);
  }
}

void SimScene::DrawPicture(uint32_t counter, uint32_t width, uint32_t height, const SceneRect& window,
                           uint16_t* rgb) const {
  // The window is not cut at the frame here, so it must lie inside it, and rgb must hold three
  // samples for each of its pixels.
  const uint32_t w = window.x1 - window.x0, base = Level(150), span = Level(150) + 1;
  for (uint32_t y = window.y0; y < window.y1; ++y)
    for (uint32_t x = window.x0; x < window.x1; ++x) {
      uint16_t* p = rgb + (size_t(y - window.y0) * w + (x - window.x0)) * 3;
      // The texture takes frame coordinates, not window ones, so a window shows the same values as
      // that part of the whole frame.
      p[0] = p[1] = p[2] = uint16_t(base + Texture(x, y, counter) % span);
    }
  const SceneLayout l = Layout(width, height);
  for (unsigned i = 0; i < kPatches; ++i) {
    const SceneRect& r = l.patches[i];
    const SceneColour c = PatchColour(i);
    // Starting at the larger of the two origins keeps y - window.y0 from wrapping below zero when
    // a patch begins above the window.
    for (uint32_t y = std::max(r.y0, window.y0); y < std::min({r.y1, window.y1, height}); ++y)
      for (uint32_t x = std::max(r.x0, window.x0); x < std::min({r.x1, window.x1, width}); ++x) {
        uint16_t* p = rgb + (size_t(y - window.y0) * w + (x - window.x0)) * 3;
        p[0] = uint16_t(c.r);
        p[1] = uint16_t(c.g);
        p[2] = uint16_t(c.b);
      }
  }
}

void SimScene::DrawCounterPicture(uint32_t counter, uint32_t width, uint32_t height, uint16_t* rgb) const {
  const SceneLayout l = Layout(width, height);
  // Rows are a full frame width apart, so rgb must hold the whole picture, not a window of it.
  auto fill = [&](uint32_t x0, uint32_t y0, uint16_t v) {
    for (uint32_t y = y0; y < std::min(y0 + l.block, height); ++y)
      for (uint32_t x = x0; x < std::min(x0 + l.block, width); ++x) {
        uint16_t* p = rgb + (size_t(y) * width + x) * 3;
        p[0] = p[1] = p[2] = v;
      }
  };
  for (unsigned bit = 0; bit < kCounterBits; ++bit) {
    const bool one = (counter >> bit) & 1;
    const uint32_t x = l.counterX + bit * l.block;
    fill(x, l.counterY, one ? uint16_t(Max()) : 0);
    fill(x, l.counterY + l.block, one ? 0 : uint16_t(Max()));
  }
}

std::vector<uint8_t> SimScene::Frame(uint32_t counter, uint32_t width, uint32_t height) const {
  std::vector<uint8_t> out(FrameBytes(width, height));
  // Draw is virtual, so Frame, and Samples through it, give a derived scene's own picture.
  Draw(counter, width, height, out.data());
  return out;
}

std::vector<uint16_t> SimScene::Samples(uint32_t counter, uint32_t width, uint32_t height) const {
  const std::vector<uint8_t> bytes = Frame(counter, width, height);
  std::vector<uint16_t> out(size_t(width) * height);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = BytesPerSample() == 2 ? uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8) : bytes[i];
  return out;
}

SceneView SceneView::Raw(const uint8_t* data, uint32_t width, uint32_t height, unsigned bytesPerSample) {
  return SceneView{data, width, height, size_t(width) * bytesPerSample, 1, bytesPerSample, false, false};
}

uint32_t SceneView::Sample(uint32_t x, uint32_t y, unsigned c) const {
  // With 480 rows stored bottom-up, scene row 0 is memory row 479.
  const size_t row = bottomUp ? height - 1 - y : y;
  // Red is sample 2 of a B,G,R pixel. A fourth sample only widens the step between pixels and is
  // not read for c of 0 to 2.
  const unsigned k = channels == 1 ? 0 : bgr ? 2 - c : c;
  const uint8_t* p = data + row * stride + (size_t(x) * channels + k) * bytesPerSample;
  if (bytesPerSample == 1) return *p;
  uint16_t v;
  // The copy avoids a misaligned 16-bit load, as data and stride may be odd.
  std::memcpy(&v, p, sizeof v);  // samples in the host's order
  return v;
}

namespace {

// The mean over a rectangle of each colour.
SceneColour Mean(const SceneView& view, const SceneRect& r) {
  // 64 bits are needed: full-scale 16-bit samples overflow a 32-bit sum beyond 65537 pixels.
  uint64_t sum[3] = {};
  uint64_t n = 0;
  for (uint32_t y = r.y0; y < r.y1 && y < view.height; ++y)
    for (uint32_t x = r.x0; x < r.x1 && x < view.width; ++x, ++n)
      for (unsigned c = 0; c < 3; ++c) sum[c] += view.Sample(x, y, c);
  if (n == 0) return {0, 0, 0};
  // Adding n / 2 rounds to nearest: a sum of 7 over 2 pixels gives 4, not 3.
  return {uint32_t((sum[0] + n / 2) / n), uint32_t((sum[1] + n / 2) / n), uint32_t((sum[2] + n / 2) / n)};
}

}  // namespace

std::optional<uint32_t> ReadSceneCounter(const SceneView& view) {
  const SceneLayout l = SimScene::Layout(view.width, view.height);
  // With the smallest block of 4 the counter needs 100 x 12 pixels; a smaller image has no room
  // for it.
  if (l.counterX + SimScene::kCounterBits * l.block > view.width || l.counterY + 2 * l.block > view.height)
    return std::nullopt;
  // The middle of each block: away from the edges demosaic blends.
  const uint32_t q = l.block / 4;
  auto level = [&](uint32_t x, uint32_t y) {
    const SceneColour c = Mean(view, {x + q, y + q, x + l.block - q, y + l.block - q});
    // The sum is signed because the caller subtracts two levels and needs the sign.
    return int64_t(c.r) + c.g + c.b;
  };
  int64_t diff[SimScene::kCounterBits];
  int64_t largest = 0;
  for (unsigned bit = 0; bit < SimScene::kCounterBits; ++bit) {
    const uint32_t x = l.counterX + bit * l.block;
    diff[bit] = level(x, l.counterY) - level(x, l.counterY + l.block);
    largest = std::max(largest, std::abs(diff[bit]));
  }
  if (largest == 0) return std::nullopt;
  uint32_t counter = 0;
  for (unsigned bit = 0; bit < SimScene::kCounterBits; ++bit) {
    // Each bit is judged against the strongest one, so overall gain does not matter. With a
    // largest difference of 600, one of 250 makes the whole counter unreadable and one of 300
    // passes; the sign then gives the bit.
    if (2 * std::abs(diff[bit]) < largest) return std::nullopt;
    if (diff[bit] > 0) counter |= 1u << bit;
  }
  return counter;
}

SceneColour ReadScenePatch(const SceneView& view, unsigned i) {
  return Mean(view, SimScene::Layout(view.width, view.height).Inner(i % SimScene::kPatches));
}

}  // namespace bcam::usbsim
