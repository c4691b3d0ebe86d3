// Where auto exposure takes a frame's brightness from: the channel sums a
// measuring camera puts behind the samples when it sent them, else the
// frame's own pixels (packed raw read as packed). Every frame lies in a
// buffer of exactly the bytes the camera sent, so that a read past them
// shows under the address sanitizer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/models/flags.h"
#include "pipeline/exposure/ae_controller.h"
#include "pipeline/pipeline_fixture.h"

namespace bcam::test {
namespace {

constexpr int32_t kW = 4, kH = 4;

// 12-bit samples of a 4 x 4 frame, all different.
std::vector<uint16_t> Samples(uint16_t mask) {
  std::vector<uint16_t> v(size_t(kW) * kH);
  for (size_t i = 0; i < v.size(); ++i) v[i] = uint16_t((i * 251 + 97) & mask);
  return v;
}

// The packed layouts: two pixels in 3 bytes, four pixels in 5 bytes read
// as a big-endian number with pixel k in bits 10k..10k+9.
std::vector<uint8_t> Pack12(const std::vector<uint16_t>& s) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < s.size(); i += 2)
    out.insert(out.end(), {uint8_t(s[i]), uint8_t((s[i] >> 8) | (s[i + 1] & 0xF) << 4), uint8_t(s[i + 1] >> 4)});
  return out;
}
std::vector<uint8_t> Pack10(const std::vector<uint16_t>& s) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < s.size(); i += 4) {
    uint64_t word = 0;
    for (int k = 0; k < 4; ++k) word |= uint64_t(s[i + k]) << (10 * k);
    for (int b = 4; b >= 0; --b) out.push_back(uint8_t(word >> (8 * b)));
  }
  return out;
}

// Mean of the rectangle, or of its brightest `percent` percent.
int64_t Reference(const std::vector<uint16_t>& s, const PlRect& r, int percent) {
  std::vector<uint16_t> in;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) in.push_back(s[size_t(y) * kW + x]);
  std::sort(in.rbegin(), in.rend());
  const size_t n = percent == 0 ? in.size() : std::max<size_t>(in.size() * percent / 100, 1);
  int64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += in[i];
  return sum / int64_t(n);
}

// The measure's log line ("Name: figure"), or "" when none ran.
std::string MeasureLine(const LogCapture& log) {
  for (const std::string& line : log.Lines())
    for (const char* name : {"AvgIntensity", "PeakAverageIntensity", "GetAverageIntensityIsp"})
      if (line.rfind(name, 0) == 0) return line.substr(0, line.find(','));
  return "";
}

template <class T>
std::string Measured(uint64_t flags, uint8_t format, const std::vector<uint8_t>& sent, uint32_t trailer,
                     const PlRect& rect, uint8_t percent = 0) {
  auto row = MakeRow(flags);
  row->max_bit_depth = 12;
  PLConfigTV7 c = MakeConfig(*row, format, kPlOutputRgb24, kW, kH);
  auto p = NewPipeline<T>(c);
  p->aeRect = rect;
  p->settings.aePercent = percent;
  p->settings.aeEnable = 1;
  LogCapture log;
  // A copy of exactly the bytes sent.
  const std::unique_ptr<uint8_t[]> frame(new uint8_t[sent.size()]);
  std::memcpy(frame.get(), sent.data(), sent.size());
  AutoExposure(*p, reinterpret_cast<const T*>(frame.get()), nullptr, nullptr, trailer);
  return MeasureLine(log);
}

// Channel sums of 1608 each (100.5 per pixel of 16) behind `samples` bytes,
// in a trailer of `trailer` bytes.
std::vector<uint8_t> WithSums(std::vector<uint8_t> samples, uint32_t trailer) {
  const size_t at = samples.size();
  samples.resize(at + trailer, 0);
  const int64_t sums[3] = {1608, 1608, 1608};
  if (trailer >= sizeof sums) std::memcpy(samples.data() + at, sums, sizeof sums);
  return samples;
}

TEST(AeBrightnessSource, DeviceSumsOnlyWhenTheCameraSentThem) {
  const std::vector<uint8_t> grey(size_t(kW) * kH, 60);
  struct Case {
    const char* name;
    uint64_t flags;
    uint32_t trailer;  // bytes behind the samples; sums in them from 24 bytes on
    const char* line;
  };
  const Case cases[] = {
      // A GenTL or PCIe camera that offers packed raw streams 8-bit raw
      // without a trailer.
      {"packed-raw model, no trailer", MODEL_FLAG_RAW12PACK, 0, "AvgIntensityByte: 60"},
      {"10-bit packed model, no trailer", MODEL_FLAG_RAW10PACK, 0, "AvgIntensityByte: 60"},
      {"hardware ISP, no trailer", MODEL_FLAG_ISP, 0, "AvgIntensityByte: 60"},
      {"hardware ISP, trailer too short for the sums", MODEL_FLAG_ISP, 16, "AvgIntensityByte: 60"},
      // The USB cameras that measure: the sums lead their trailer.
      {"hardware ISP, sums in the trailer", MODEL_FLAG_ISP, 68, "GetAverageIntensityIsp: 100"},
      {"packed-raw model, sums in the trailer", MODEL_FLAG_RAW12PACK, 60, "GetAverageIntensityIsp: 100"},
      {"plain model, trailer", 0, 68, "AvgIntensityByte: 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Measured<uint8_t>(c.flags, PIXELFORMAT_RAW8, WithSums(grey, c.trailer), c.trailer, {0, 0, kW, kH}),
              c.line);
  }
}

TEST(AeBrightnessSource, PackedFramesWithoutSumsAreMeasuredFromTheirSamples) {
  struct Case {
    uint8_t format;
    PlRect rect;
    uint8_t percent;
  };
  const Case cases[] = {
      {PIXELFORMAT_RAW12PACK, {0, 0, kW, kH}, 0},  {PIXELFORMAT_RAW12PACK, {1, 1, 4, 3}, 0},
      {PIXELFORMAT_RAW12PACK, {0, 0, kW, kH}, 25}, {PIXELFORMAT_RAW10PACK, {0, 0, kW, kH}, 0},
      {PIXELFORMAT_RAW10PACK, {1, 2, 3, 4}, 0},    {PIXELFORMAT_RAW10PACK, {0, 0, kW, kH}, 50},
  };
  for (const Case& c : cases) {
    const bool twelve = c.format == PIXELFORMAT_RAW12PACK;
    SCOPED_TRACE(std::string(twelve ? "12" : "10") + "-bit, [" + std::to_string(c.rect.left) + ", " +
                 std::to_string(c.rect.top) + ", " + std::to_string(c.rect.right) + ", " +
                 std::to_string(c.rect.bottom) + "], percent " + std::to_string(c.percent));
    const std::vector<uint16_t> samples = Samples(twelve ? 0xFFF : 0x3FF);
    const std::vector<uint8_t> sent = twelve ? Pack12(samples) : Pack10(samples);
    const std::string name = c.percent != 0 ? "PeakAverageIntensityUshort: " : "AvgIntensityUshort: ";
    const std::string want = name + std::to_string(Reference(samples, c.rect, c.percent));
    EXPECT_EQ(Measured<uint16_t>(MODEL_FLAG_RAW12PACK, c.format, sent, 0, c.rect, c.percent), want);
  }
}

}  // namespace
}  // namespace bcam::test
