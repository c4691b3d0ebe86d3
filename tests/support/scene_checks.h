// Checks of the frames a host receives from a simulated camera whose sensor
// draws a SimScene (tests/peers/usb_sim/sim_scene.h):
//   - the frame's counter is readable, so the test knows which raw frame the
//     sensor sent for it;
//   - a processed frame equals the independent references (the bilinear
//     rules and the output stage of support/, never the library's kernels)
//     computed on that raw frame; a raw frame equals it byte for byte;
//   - the patches show the scene's colours within a small tolerance;
//   - the counters of a run show no frame lost, repeated or out of order
//     (or, where the delivery may replace a frame by a newer one, only
//     rising counters).
// Each check answers "" when it holds, else what differs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/bilinear_reference.h"
#include "support/output_reference.h"
#include "support/tone_reference.h"
#include "peers/usb_sim/sim_scene.h"

namespace bcam::test {

// Output format codes (OPTION_RGB) and what their pixels are.
struct OutputForm {
  unsigned channels;
  unsigned bytesPerSample;
};
inline OutputForm FormOf(unsigned rgb) {
  static constexpr OutputForm kForms[6] = {{3, 1}, {3, 2}, {4, 1}, {1, 1}, {1, 2}, {4, 2}};
  return kForms[rgb < 6 ? rgb : 0];
}

// What the frames of a camera are checked against.
struct RoadScene {
  std::shared_ptr<const usbsim::SimScene> scene;
  const uint8_t* linear8 = nullptr;  // the 8-bit table the camera applies to raw samples, or none
  bool bgr = true;                   // the library's default sample order
  bool topDown = false;              // the library's default row order: bottom-up
  ColourLook look;                   // what the camera does after the demosaic
};

// A processed frame as delivered.
struct DeliveredFrame {
  const uint8_t* data;
  uint32_t width, height;
  size_t stride;  // bytes per row
  unsigned rgb;   // output format code
};

namespace scenecheck {

template <class T>
std::vector<T> Plane(const usbsim::SimScene& scene, uint32_t counter, uint32_t w, uint32_t h) {
  const std::vector<uint16_t> s = scene.Samples(counter, w, h);
  return std::vector<T>(s.begin(), s.end());
}

// The reference image of frame `counter` in samples of the scene's depth.
template <class T>
Rgb<T> Reference(const RoadScene& road, uint32_t counter, uint32_t w, uint32_t h) {
  const usbsim::SimScene& scene = *road.scene;
  std::vector<T> plane = Plane<T>(scene, counter, w, h);
  if (!scene.Mono()) ApplyRawWb(road.look, scene.Pattern(), scene.Max(), w, h, plane);
  if constexpr (sizeof(T) == 1) {
    if (road.linear8 != nullptr) plane = Looked(std::move(plane), road.linear8);
  }
  if (scene.Mono()) return GreyImage(plane, w, h);
  Rgb<T> rgb = ReferenceBilinear(plane, w, h, scene.Pattern(), scene.Depth());
  ApplyLook(road.look, scene.Max(), rgb);
  return rgb;
}

template <class O, class T>
std::string Compare(const RoadScene& road, const DeliveredFrame& d, uint32_t counter, unsigned shift) {
  const OutputForm form = FormOf(d.rgb);
  const Rgb<T> ref = Reference<T>(road, counter, d.width, d.height);
  const std::vector<O> want =
      OutputImage<O>(ref, OutputLayout{form.channels, road.bgr, road.topDown}, shift, O(0), O(0));
  const size_t wantStride = PaddedRowBytes(d.width, form.channels, sizeof(O));
  const size_t pixelBytes = size_t(d.width) * form.channels * sizeof(O);
  // Compare row by row: the delivered stride may differ from the padded one.
  std::vector<uint8_t> got(wantStride * d.height, 0);
  for (uint32_t r = 0; r < d.height; ++r) std::memcpy(got.data() + wantStride * r, d.data + d.stride * r, pixelBytes);
  return ImageDifference(got.data(), reinterpret_cast<const uint8_t*>(want.data()), d.height, wantStride, pixelBytes,
                         sizeof(O));
}

}  // namespace scenecheck

inline usbsim::SceneView ViewOf(const RoadScene& road, const DeliveredFrame& d) {
  const OutputForm form = FormOf(d.rgb);
  return usbsim::SceneView{d.data,        d.width, d.height, d.stride, form.channels, form.bytesPerSample,
                           !road.topDown, road.bgr};
}

// A processed frame: its counter is read into `counter`.
inline std::string CheckProcessedFrame(const RoadScene& road, const DeliveredFrame& d, uint32_t& counter) {
  const usbsim::SimScene& scene = *road.scene;
  const usbsim::SceneView view = ViewOf(road, d);
  const std::optional<uint32_t> read = usbsim::ReadSceneCounter(view);
  if (!read) return "no readable frame counter";
  counter = *read;
  const OutputForm form = FormOf(d.rgb);
  // 16-bit pipelines deliver 8-bit forms by dropping the low bits.
  const unsigned shift = form.bytesPerSample == 1 ? scene.Depth() - 8 : 0;
  std::string diff;
  if (scene.BytesPerSample() == 1)
    diff = scenecheck::Compare<uint8_t, uint8_t>(road, d, counter, shift);
  else if (form.bytesPerSample == 1)
    diff = scenecheck::Compare<uint8_t, uint16_t>(road, d, counter, shift);
  else
    diff = scenecheck::Compare<uint16_t, uint16_t>(road, d, counter, shift);
  if (!diff.empty()) return "frame " + std::to_string(counter) + " against the reference: " + diff;
  // The colours of the scene, whatever the references say: the delivered
  // patch lies within the tolerance of the scene's colour, taken through the
  // camera's look (its matrix and curve) at the corners of the tolerance box
  // in the scene's samples.
  const uint32_t full = scene.Max() >> shift;
  const uint32_t tolerance = std::max(2u, full / 32);
  const uint32_t inTolerance = tolerance << shift;
  const bool looked = !scene.Mono() && (road.look.matrix || road.look.logCurve);
  const std::vector<uint32_t> curve =
      looked && road.look.logCurve ? LogCurveReference(scene.Max() + 1) : std::vector<uint32_t>{};
  for (unsigned i = 0; i < usbsim::SimScene::kPatches; ++i) {
    const usbsim::SceneColour want = scene.PatchColour(i), got = usbsim::ReadScenePatch(view, i);
    const uint32_t g[3] = {got.r, got.g, got.b};
    uint32_t w[3] = {want.r, want.g, want.b};
    if (!scene.Mono())
      for (int c = 0; c < 3; ++c) w[c] = WbScaled(road.look, c, scene.Max(), w[c]);
    uint32_t lo[3], hi[3];
    for (unsigned c = 0; c < 3; ++c) {
      lo[c] = (w[c] >> shift) > tolerance ? (w[c] >> shift) - tolerance : 0;
      hi[c] = (w[c] >> shift) + tolerance;
    }
    if (looked) {
      for (unsigned c = 0; c < 3; ++c) {
        lo[c] = UINT32_MAX;
        hi[c] = 0;
      }
      for (unsigned corner = 0; corner < 8; ++corner) {
        uint32_t v[3];
        for (unsigned c = 0; c < 3; ++c) {
          const int64_t x = int64_t(w[c]) + ((corner >> c) & 1 ? int64_t(inTolerance) : -int64_t(inTolerance));
          v[c] = uint32_t(std::clamp<int64_t>(x, 0, scene.Max()));
        }
        LookPixel(road.look, curve, scene.Max(), v);
        for (unsigned c = 0; c < 3; ++c) {
          lo[c] = std::min(lo[c], v[c] >> shift);
          hi[c] = std::max(hi[c], v[c] >> shift);
        }
      }
    }
    for (unsigned c = 0; c < 3; ++c) {
      if (g[c] < lo[c] || g[c] > hi[c]) {
        std::ostringstream o;
        o << "frame " << counter << ", patch " << i << ", colour " << c << ": " << g[c] << " outside " << lo[c] << ".."
          << hi[c];
        return o.str();
      }
    }
  }
  return {};
}

// A raw frame (one sample per site, rows top-down): the bytes the sensor sent.
inline std::string CheckRawFrame(const RoadScene& road, const uint8_t* data, uint32_t w, uint32_t h,
                                 uint32_t& counter) {
  const usbsim::SimScene& scene = *road.scene;
  const std::optional<uint32_t> read =
      usbsim::ReadSceneCounter(usbsim::SceneView::Raw(data, w, h, scene.BytesPerSample()));
  if (!read) return "no readable frame counter";
  counter = *read;
  const std::vector<uint8_t> want = scene.Frame(counter, w, h);
  const std::string diff = ImageDifference(data, want.data(), h, size_t(w) * scene.BytesPerSample(),
                                           size_t(w) * scene.BytesPerSample(), scene.BytesPerSample());
  if (!diff.empty()) return "raw frame " + std::to_string(counter) + ": " + diff;
  return {};
}

// A raw 8-bit frame of w x h that a window cut from the whole frame of
// fullW x fullH at (x, y): its rows equal the scene's whole frame there,
// outside the cut's own counter (drawn over a cut in the cut's layout).
// Answers the number of rows that differ, with `counter` set; nullopt
// without a readable counter.
inline std::optional<size_t> CutRowMismatches(const usbsim::SimScene& scene, const uint8_t* pixels, uint32_t w,
                                              uint32_t h, uint32_t fullW, uint32_t fullH, uint32_t x, uint32_t y,
                                              uint32_t& counter) {
  const std::optional<uint32_t> read = usbsim::ReadSceneCounter(usbsim::SceneView::Raw(pixels, w, h, 1));
  if (!read) return std::nullopt;
  counter = *read;
  const std::vector<uint8_t> whole = scene.Frame(counter, fullW, fullH);
  const bool cut = w != fullW || h != fullH;
  const usbsim::SceneLayout own = usbsim::SimScene::Layout(w, h);
  size_t mismatches = 0;
  for (uint32_t r = 0; r < h; ++r) {
    const bool counterRows = cut && r < own.counterY + 2 * own.block;
    const uint32_t from = counterRows ? own.counterX + usbsim::SimScene::kCounterBits * own.block : 0;
    const size_t got = size_t(r) * w + from, want = (size_t(y) + r) * fullW + x + from;
    const size_t bytes = size_t(w - std::min(from, w));
    if (!std::equal(pixels + got, pixels + got + bytes, whole.begin() + ptrdiff_t(want))) ++mismatches;
  }
  return mismatches;
}

// The counters of a run: each one more than the one before (`consecutive`)
// or at least greater.
inline std::string CheckCounters(const std::vector<uint32_t>& counters, bool consecutive) {
  for (size_t i = 1; i < counters.size(); ++i) {
    const bool ok = consecutive ? counters[i] == counters[i - 1] + 1 : counters[i] > counters[i - 1];
    if (!ok) {
      std::ostringstream o;
      o << "frame " << i << " has counter " << counters[i] << " after " << counters[i - 1];
      return o.str();
    }
  }
  return {};
}

// The red counts of the camera's histogram of frame `counter`: the camera
// counts ahead of its tone curve, so they are those of the frame's
// reference without the curve.
inline std::vector<uint32_t> RedCountsAheadOfCurve(const RoadScene& road, uint32_t counter, uint32_t w, uint32_t h) {
  RoadScene counted = road;
  counted.look.logCurve = false;
  const Rgb<uint8_t> uncurved = scenecheck::Reference<uint8_t>(counted, counter, w, h);
  std::vector<uint32_t> counts(256, 0);
  for (size_t i = 0; i < uncurved.px.size(); i += 3) ++counts[uncurved.px[i]];
  return counts;
}

}  // namespace bcam::test
