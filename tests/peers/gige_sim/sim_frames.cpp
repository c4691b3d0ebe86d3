// Frames of the simulated GigE camera.
#include "peers/gige_sim/sim_frames.h"

#include <algorithm>
#include <cstring>

#include "peers/gige_sim/sim_bytes.h"

namespace bcam::gigesim {

namespace {

// Bits per sample of the pixel formats 0..19.
constexpr uint8_t kBits[20] = {8, 10, 12, 14, 16, 8, 8, 8, 8, 8, 12, 8, 12, 11, 16, 16, 16, 16, 16, 10};

uint8_t Bits(uint8_t f) { return f < 20 ? kBits[f] : 8; }

// Sample depth alone does not settle this: 12 and 19 are deeper than 8 bits but packed, while 6
// and 11 have 8-bit samples in two-byte pixels.
bool TwoBytesPerSample(uint8_t f) {
  if (f == 12 || f == 19) return false;  // packed
  return Bits(f) > 8 || f == 6 || f == 11;
}

// Bytes a trailer value takes, indexed by id. Ids from 14 up give 0, which makes FrameTrailer skip
// the entry.
uint32_t ValueSize(uint16_t id) {
  static constexpr uint8_t kSizes[] = {4, 8, 4, 2, 2, 4, 4, 8, 4, 4, 4, 8, 4, 60};
  return id < sizeof kSizes ? kSizes[id] : 0;
}

}  // namespace

// Fixed part of 18 bytes, then 8 per extra ROI, then 6 for the ports: two ROIs with four sockets
// make a length of 40. Bytes beyond that are ignored. On false the setup may already be partly
// overwritten, so callers must not use it.
bool ParseStartPacket(const uint8_t* d, size_t n, bool fourSockets, SimStreamSetup& s) {
  if (n < 18 || d[0] != 'X' || d[1] != 'W' || d[3] != 'S') return false;
  s.session = d[2];
  s.res = d[4];
  s.deep = d[5] != 0;
  s.mtuClass = d[6];
  s.pixfmt = d[7];
  s.roiLeft = Le16(d + 8);
  s.roiTop = Le16(d + 10);
  s.roiWidth = Le16(d + 12);
  s.roiHeight = Le16(d + 14);
  const size_t count = d[17];
  size_t at = 18;
  // The setup may be reused, and ROIs of an earlier packet would otherwise stay in front of the
  // new ones.
  s.rois.clear();
  for (size_t i = 0; i < count; ++i, at += 8) {
    // The count comes from the packet itself, so each entry is checked against n before it is
    // read.
    if (at + 8 > n) return false;
    s.rois.push_back({Le16(d + at), Le16(d + at + 2), Le16(d + at + 4), Le16(d + at + 6)});
  }
  if (fourSockets) {
    if (at + 6 > n) return false;
    for (int i = 0; i < 3; ++i) s.ports[i] = Le16(d + at + 2 * i);
    at += 6;
  }
  s.length = uint32_t(at);
  return true;
}

// Sizes do not follow the class numbers. Class 1, the default of SimStreamSetup, and unlisted
// classes share 1408.
uint32_t DsizeOfMtuClass(uint8_t c) {
  switch (c) {
    case 5:
      return 8832;
    case 3:
      return 8800;
    case 0:
      return 8000;
    case 4:
      return 6400;
    case 2:
      return 4000;
    case 6:
      return 3968;
    default:
      return 1408;
  }
}

uint64_t ImageBytes(uint8_t f, uint64_t pixels) {
  if (f == 7 || f == 8) return 3 * pixels;
  // Packed sizes are rounded up to a multiple of 16: 10 pixels take 15 bytes here and 12 in format
  // 19, and both become 16.
  if (f == 12) return (3 * pixels / 2 + 15) & ~uint64_t(15);
  if (f == 19) return (10 * pixels / 8 + 15) & ~uint64_t(15);
  return TwoBytesPerSample(f) ? 2 * pixels : pixels;
}

// An ROI counts only when both sides are nonzero. An unknown resolution index gives an empty 0 x 0
// frame.
std::array<uint32_t, 2> FrameSize(const SimCameraProfile& p, const SimStreamSetup& s) {
  if (s.roiWidth != 0 && s.roiHeight != 0) return {s.roiWidth, s.roiHeight};
  if (s.res < p.res.size()) return {p.res[s.res].width, p.res[s.res].height};
  return {0, 0};
}

uint64_t TrailerValue(const SimCameraProfile& p, uint16_t id, uint32_t frame) {
  if (id == 0) return frame;
  if (id == 1) return uint64_t(frame) * p.tsTicksPerFrame;
  // The id sits above bit 40, so it shows only in 8-byte values; FrameTrailer cuts shorter ones to
  // their low bytes. Id 7 in frame 0 gives 0x070000001234.
  return (uint64_t(id) << 40) ^ (uint64_t(frame) * 0x9E3779B1u) ^ 0x1234u;
}

unsigned SampleBits(uint8_t f) { return Bits(f); }

// Two mosaics are kept. The base class gets that of the window's first cell, where an odd left
// flips bit 0 and an odd top flips bit 1: pattern 1 at (3, 1) becomes 2. scene_ keeps the sensor's
// own pattern, because the whole sensor is drawn before the window is cut.
SimFilm::SimFilm(uint8_t pattern, unsigned depth, uint32_t sensorWidth, uint32_t sensorHeight, uint32_t left,
                 uint32_t top, SimRawResponse response)
    : usbsim::SimScene(pattern >= kMono ? kMono : uint8_t(pattern ^ (left & 1) ^ ((top & 1) << 1)), depth),
      scene_(pattern >= kMono ? kMono : pattern, depth),
      sensorWidth_(sensorWidth),
      sensorHeight_(sensorHeight),
      left_(left),
      top_(top),
      response_(std::move(response)) {}

std::vector<uint16_t> SimFilm::Sensor(uint32_t counter) const {
  std::vector<uint16_t> s = response_ ? response_(scene_, counter, sensorWidth_, sensorHeight_)
                                      : scene_.Samples(counter, sensorWidth_, sensorHeight_);
  // A response may return any number of samples; fixing the size here keeps the indexing in Draw
  // within the vector.
  s.resize(size_t(sensorWidth_) * sensorHeight_, 0);
  return s;
}

// The caller provides width x height samples of room in `out`. Without a response whole rows are
// copied; with one, each sample is picked and limited singly.
void SimFilm::Draw(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const {
  if (!response_) {
    // The scene's own samples: its rows cut to the window.
    const size_t bps = BytesPerSample();
    const std::vector<uint8_t> whole = scene_.Frame(counter, sensorWidth_, sensorHeight_);
    for (uint32_t y = 0; y < height; ++y) {
      uint8_t* row = out + size_t(y) * width * bps;
      const uint64_t sy = uint64_t(top_) + y;
      // The bounds are tested before the subtraction, which is unsigned and would wrap for a
      // window right of the sensor. With sensor width 640, left 600 and width 100, 40 samples are
      // copied and 60 zeroed.
      const size_t inside = sy < sensorHeight_ && left_ < sensorWidth_ ? std::min(width, sensorWidth_ - left_) : 0;
      if (inside != 0) std::memcpy(row, whole.data() + (size_t(sy) * sensorWidth_ + left_) * bps, inside * bps);
      std::memset(row + inside * bps, 0, (width - inside) * bps);
    }
    return;
  }
  const std::vector<uint16_t> sensor = Sensor(counter);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint64_t sx = uint64_t(left_) + x, sy = uint64_t(top_) + y;
      const uint32_t v = sx < sensorWidth_ && sy < sensorHeight_ ? sensor[size_t(sy) * sensorWidth_ + size_t(sx)] : 0;
      // A sensor model can return more than the depth can hold, so values are capped at the
      // format's maximum.
      Put(out, size_t(y) * width + x, std::min(v, Max()));
    }
}

SimFilm FilmOf(const SimCameraProfile& p, const SimStreamSetup& s) {
  const uint32_t w = s.res < p.res.size() ? p.res[s.res].width : 0;
  const uint32_t h = s.res < p.res.size() ? p.res[s.res].height : 0;
  // Same test as in FrameSize, so the window's origin and size always come from the same choice.
  // An ROI lacking a side loses its offset too.
  const bool roi = s.roiWidth != 0 && s.roiHeight != 0;
  return SimFilm(p.bayer, Bits(s.pixfmt), w, h, roi ? s.roiLeft : 0, roi ? s.roiTop : 0, p.response);
}

std::vector<uint16_t> FrameSamples(const SimCameraProfile& p, const SimStreamSetup& s, uint32_t frame) {
  const auto [w, h] = FrameSize(p, s);
  return FilmOf(p, s).Samples(frame, w, h);
}

std::vector<uint8_t> FrameImage(const SimCameraProfile& p, const SimStreamSetup& s, uint32_t frame) {
  const auto [w, h] = FrameSize(p, s);
  // Formats of one sample a pixel in the scene's own layout: its frame as it is.
  const uint8_t f0 = s.pixfmt;
  // Formats from 20 up are not plain either; they reach the last branch below with one byte a
  // pixel.
  const bool plain = f0 < 20 && f0 != 5 && f0 != 6 && f0 != 7 && f0 != 8 && f0 != 11 && f0 != 12 && f0 != 19;
  if (plain) return FilmOf(p, s).Frame(frame, w, h);
  const std::vector<uint16_t> v = FrameSamples(p, s, frame);
  // Starts as zeros, so the padding after packed pixels needs no write of its own.
  std::vector<uint8_t> img(ImageBytes(s.pixfmt, uint64_t(w) * h), 0);
  const uint8_t f = s.pixfmt;
  if (f == 12) {
    // Takes whole pairs only, so an odd last pixel stays zero. Samples 0xABC and 0x123 give the
    // bytes BC 3A 12.
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
      uint8_t* b = img.data() + i / 2 * 3;
      b[0] = uint8_t(v[i]);
      b[1] = uint8_t((v[i] >> 8) & 0xF) | uint8_t((v[i + 1] & 0xF) << 4);
      b[2] = uint8_t(v[i + 1] >> 4);
    }
  } else if (f == 19) {
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
      uint64_t word = 0;
      for (int k = 0; k < 4; ++k) word |= uint64_t(v[i + size_t(k)] & 0x3FF) << (10 * k);
      uint8_t* b = img.data() + i / 4 * 5;
      // The 40-bit word goes out high byte first, so pixel 0 ends in the last byte: samples 1, 0,
      // 0, 0 give 00 00 00 00 01.
      for (int k = 0; k < 5; ++k) b[k] = uint8_t(word >> (8 * (4 - k)));
    }
  } else if (TwoBytesPerSample(f) && Bits(f) > 8) {
    for (size_t i = 0; i < v.size() && 2 * i + 1 < img.size(); ++i) {
      img[2 * i] = uint8_t(v[i]);
      img[2 * i + 1] = uint8_t(v[i] >> 8);
    }
  } else {
    // One byte a sample, or the camera processor's pixel of 2 or 3 bytes.
    const size_t per = v.empty() ? 1 : std::max<size_t>(1, img.size() / v.size());
    // The image size over the sample count gives the bytes per pixel: 3 for formats 7 and 8, 2 for
    // 6 and 11. Sample 0x40 in format 7 becomes 40 40 40.
    for (size_t i = 0; i < v.size(); ++i)
      for (size_t k = 0; k < per && i * per + k < img.size(); ++k) img[i * per + k] = uint8_t(v[i]);
  }
  return img;
}

std::vector<uint8_t> FrameTrailer(const SimCameraProfile& p, uint32_t frame) {
  std::vector<uint8_t> t(p.extrabytes, 0);
  for (const SimFrameInfo& e : p.frameinfo) {
    const uint32_t size = ValueSize(e.id);
    // Offsets count back from the trailer's end. An entry is skipped when its offset is not
    // positive, its id has no size, it would start before the trailer, or it would run past the
    // end.
    if (e.offset <= 0 || size == 0 || uint32_t(e.offset) > t.size() || size > uint32_t(e.offset)) continue;
    // In a 128-byte trailer, offset 12 starts at byte 116, and an 8-byte value ends where offset 4
    // begins.
    uint8_t* at = t.data() + t.size() - uint32_t(e.offset);
    // The position block is copied as raw bytes, and only at exactly 60 bytes; otherwise its place
    // stays zero.
    if (e.id == 13) {
      if (p.positionBlock.size() == 60) std::copy(p.positionBlock.begin(), p.positionBlock.end(), at);
      continue;
    }
    const uint64_t v = TrailerValue(p, e.id, frame);
    for (uint32_t i = 0; i < size; ++i) at[i] = uint8_t(v >> (8 * i));
  }
  return t;
}

std::vector<uint8_t> FrameBytes(const SimCameraProfile& p, const SimStreamSetup& s, uint32_t frame) {
  std::vector<uint8_t> bytes = FrameImage(p, s, frame);
  const std::vector<uint8_t> t = FrameTrailer(p, frame);
  // No gap separates image and trailer, so one data packet can carry the end of one and the start
  // of the other.
  bytes.insert(bytes.end(), t.begin(), t.end());
  return bytes;
}

std::vector<uint8_t> DataPacket(uint8_t hsizemode, uint8_t session, uint32_t frame, uint32_t pno,
                                const std::vector<uint8_t>& frameBytes, uint32_t dsize) {
  // The total covers image and trailer. 307200 image bytes plus 128 at dsize 1408 make 219
  // packets, the last with 384 bytes.
  const uint32_t total = PacketCount(frameBytes.size(), dsize);
  const size_t from = size_t(pno) * dsize;
  const size_t n = from < frameBytes.size() ? std::min<size_t>(dsize, frameBytes.size() - from) : 0;
  // Header mode 1 puts two zero bytes first and shifts the header and payload by two, in step with
  // DataHeaderSize.
  const uint32_t lead = hsizemode == 1 ? 2 : 0;
  std::vector<uint8_t> d(lead + 16 + n, 0);
  uint8_t* h = d.data() + lead;
  h[0] = 'X';
  h[1] = 'W';
  h[2] = session;
  h[3] = 'I';
  PutLe32(h + 4, frame);
  PutLe32(h + 8, pno);
  PutLe32(h + 12, total);
  std::copy_n(frameBytes.begin() + ptrdiff_t(from), n, d.begin() + lead + 16);
  return d;
}

}  // namespace bcam::gigesim
