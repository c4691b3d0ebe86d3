// Frame trailers decoded into frame information: the simulated camera lays
// out each value at its offset before the trailer's end, and the decoder
// reads back exactly those values, never outside the received trailer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "camera/buffers/frame_stamps.h"
#include "gige/admission/trailer.h"
#include "peers/gige_sim/sim_frames.h"

namespace bcam {
namespace {

using gigesim::SimCameraProfile;

// Gives the decoder the same id and offset pairs that the simulator lays the trailer out by, so
// both sides work from one table.
std::vector<GigeFrameInfoEntry> Layout(const SimCameraProfile& p) {
  std::vector<GigeFrameInfoEntry> out;
  for (const auto& e : p.frameinfo) out.push_back({e.id, e.offset});
  return out;
}

// A trailer in a heap block of exactly its size, so that a read past it is
// caught by AddressSanitizer.
struct Block {
  // An empty vector still yields a non-null pointer with size 0, so a zero-length trailer is a
  // different case from a null one.
  explicit Block(const std::vector<uint8_t>& bytes) : size(bytes.size()), data(new uint8_t[bytes.size()]) {
    std::copy(bytes.begin(), bytes.end(), data.get());
  }
  size_t size;
  std::unique_ptr<uint8_t[]> data;
};

// Offsets count back from the trailer's end, and a value runs forward from its offset. Ids 0 to 12
// are packed without gaps: id 1 takes 8 bytes from 12 back to 4 back, where id 0 starts. Id 13
// covers 60 bytes, from 200 back to 140 back, within the 256.
SimCameraProfile EveryValue() {
  SimCameraProfile p = gigesim::SimMonoCamera();
  p.extrabytes = 256;
  p.tsclock = 12.5;
  p.tsTicksPerFrame = 1000003;
  p.frameinfo = {{0, 4},  {1, 12}, {2, 16}, {3, 18},  {4, 20},  {5, 24},  {6, 28},
                 {7, 36}, {8, 40}, {9, 44}, {10, 48}, {11, 56}, {12, 60}, {13, 200}};
  return p;
}

TEST(GigeTrailer, EveryValueLandsInTheFrameInformation) {
  const SimCameraProfile p = EveryValue();
  const uint32_t frame = 77;
  const Block t(gigesim::FrameTrailer(p, frame));
  const std::vector<GigeFrameInfoEntry> layout = Layout(p);
  VaskcamFrameHeader info{};
  GigeTrailerValues values;
  DecodeGigeTrailer(layout, p.tsclock, t.data.get(), t.size, ParseGps, info, values);

  // The simulator's own value for an id is the expectation; the casts below narrow it to the width
  // of the field that receives it.
  auto v = [&](uint16_t id) { return gigesim::TrailerValue(p, id, frame); };
  EXPECT_EQ(info.seq, frame);
  // The ticks are divided as a double and the fraction is cut off, not rounded.
  EXPECT_EQ(info.timestamp, uint64_t(double(v(1)) / 12.5));
  EXPECT_EQ(info.chunkB, uint32_t(v(2)));
  EXPECT_EQ(info.chunkC, uint16_t(v(3)));
  EXPECT_EQ(info.chunkD, uint16_t(v(4)));
  EXPECT_EQ(info.chunkA, uint32_t(v(5)));
  EXPECT_EQ(info.lum, uint32_t(v(6)));
  EXPECT_EQ(info.fv, v(7));
  EXPECT_EQ(values.mean, uint32_t(v(8)));
  EXPECT_EQ(values.peak, uint32_t(v(9)));
  EXPECT_TRUE(values.hasMean && values.hasPeak);
  EXPECT_EQ(info.chunkF, uint32_t(v(10)));
  EXPECT_EQ(info.chunkE, v(11));
  EXPECT_EQ(info.chunkG, uint32_t(v(12)));
  // The position is a pointer into the trailer's own memory, so it is usable only while that block
  // lives.
  EXPECT_EQ(values.position, t.data.get() + t.size - 200);

  // Running the same parser on the profile's block directly shows that the decoder handed it the
  // right bytes; it does not check the parser's arithmetic.
  VaskcamFrameHeader gps{};
  ASSERT_TRUE(ParseGps(gps, p.positionBlock.data()));
  EXPECT_EQ(info.utcstart, gps.utcstart);
  EXPECT_EQ(info.utcend, gps.utcend);
  EXPECT_EQ(info.longitude, gps.longitude);
  EXPECT_EQ(info.latitude, gps.latitude);
  EXPECT_EQ(info.satellite, 12);
  // Compared as a whole, so a missing bit and an unexpected extra one both fail.
  EXPECT_EQ(info.flag, 0x1u | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100);
}

TEST(GigeTrailer, APositionBlockWithoutItsMarkSetsNothing) {
  SimCameraProfile p = EveryValue();
  // Byte 53 is the mark. Without it the parser's bit 0x40 stays clear, yet the position pointer is
  // still set.
  p.positionBlock[53] = 0;
  const Block t(gigesim::FrameTrailer(p, 1));
  VaskcamFrameHeader info{};
  GigeTrailerValues values;
  DecodeGigeTrailer(Layout(p), p.tsclock, t.data.get(), t.size, ParseGps, info, values);
  EXPECT_EQ(info.flag & 0x40, 0u);
  EXPECT_NE(values.position, nullptr);
}

TEST(GigeTrailer, APositionBlockWithDigitsOutOfRangeStaysInBounds) {
  // What the fuzz target found: degree "digits" of 255 overflowed 32 bits.
  SimCameraProfile p = EveryValue();
  // The fill covers bytes 30 to 52 and stops short of the mark at 53; otherwise the test would not
  // depend on the digits alone. Both coordinates then end at the 32-bit maximum.
  std::fill(p.positionBlock.begin() + 30, p.positionBlock.begin() + 53, uint8_t(0xff));
  const Block t(gigesim::FrameTrailer(p, 1));
  VaskcamFrameHeader info{};
  GigeTrailerValues values;
  DecodeGigeTrailer(Layout(p), p.tsclock, t.data.get(), t.size, ParseGps, info, values);
  EXPECT_EQ(info.flag & 0x40, 0x40u);
  EXPECT_EQ(info.longitude, INT32_MAX);
  EXPECT_EQ(info.latitude, INT32_MAX);
}

TEST(GigeTrailer, EntriesOutsideTheReceivedTrailerAreSkipped) {
  SimCameraProfile p = gigesim::SimMonoCamera();
  p.extrabytes = 64;
  // Sequence inside; a timestamp that would start 4 bytes before the end
  // (8 bytes long); a value 65 bytes back; a position block of 60 bytes 40
  // back; a negative offset.
  p.frameinfo = {{0, 4}, {1, 4}, {6, 65}, {13, 40}, {5, -8}};
  const Block t(gigesim::FrameTrailer(p, 9));
  VaskcamFrameHeader info{};
  GigeTrailerValues values;
  // A clock of 1.0 is usable, so the missing timestamp can only come from its bounds.
  DecodeGigeTrailer(Layout(p), 1.0, t.data.get(), t.size, ParseGps, info, values);
  EXPECT_EQ(info.flag, 0x1u);
  EXPECT_EQ(info.seq, 9u);
  EXPECT_EQ(values.position, nullptr);

  // A trailer shorter than the layout expects: only what lies inside counts.
  const std::vector<GigeFrameInfoEntry> layout = Layout(EveryValue());
  const Block whole(gigesim::FrameTrailer(EveryValue(), 3));
  // 3 is one byte short of the sequence number and 59 one short of id 12 at offset 60; the
  // position at 200 lies outside all four lengths.
  for (size_t n : {size_t(0), size_t(3), size_t(20), size_t(59)}) {
    // Keeps the last n bytes, because offsets are measured from the end.
    const Block part(std::vector<uint8_t>(whole.data.get() + whole.size - n, whole.data.get() + whole.size));
    VaskcamFrameHeader cut{};
    DecodeGigeTrailer(layout, 12.5, part.data.get(), part.size, ParseGps, cut, values);
    EXPECT_EQ((cut.flag & 0x1) != 0, n >= 4) << n;
    EXPECT_EQ((cut.flag & 0x40) != 0, false) << n;
  }
  VaskcamFrameHeader none{};
  // The length is nonzero on purpose: a check of the bounds alone would let the null pointer be
  // read.
  DecodeGigeTrailer(layout, 12.5, nullptr, 100, ParseGps, none, values);
  EXPECT_EQ(none.flag, 0u);
}

TEST(GigeTrailer, TimestampsNeedAUsableClock) {
  SimCameraProfile p = gigesim::SimColourCamera();
  p.tsTicksPerFrame = 1000;
  const Block t(gigesim::FrameTrailer(p, 5));
  const std::vector<GigeFrameInfoEntry> layout = Layout(p);
  // NaN fails every ordered comparison, and 1e-300 is positive but makes the quotient too large
  // for 64 bits, where the conversion to an integer would be undefined.
  const double bad[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e-300};
  for (double tsclock : bad) {
    VaskcamFrameHeader info{};
    GigeTrailerValues values;
    DecodeGigeTrailer(layout, tsclock, t.data.get(), t.size, nullptr, info, values);
    EXPECT_EQ(info.flag & 0x2, 0u) << tsclock;
    EXPECT_EQ(info.flag & 0x1, 0x1u);
  }
  VaskcamFrameHeader info{};
  GigeTrailerValues values;
  DecodeGigeTrailer(layout, 3.0, t.data.get(), t.size, nullptr, info, values);
  // Frame 5 at 1000 ticks a frame is 5000 ticks; divided by 3.0 that is 1666.67, stored as 1666.
  EXPECT_EQ(info.timestamp, 5000u / 3);
}

TEST(GigeTrailer, ValueSizes) {
  // Indexed by id; 14 is the first id past the known ones and has size 0, like 0xffff below.
  const uint32_t sizes[] = {4, 8, 4, 2, 2, 4, 4, 8, 4, 4, 4, 8, 4, 60, 0};
  for (uint16_t id = 0; id < 15; ++id) EXPECT_EQ(GigeFrameInfoSize(id), sizes[id]) << id;
  EXPECT_EQ(GigeFrameInfoSize(0xffff), 0u);
}

}  // namespace
}  // namespace bcam
