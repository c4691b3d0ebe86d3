// A second pipeline built from a camera layer's own creation record and its
// pipeline's settings block (callbacks left out): what the layer's pipeline
// must give for a frame, for tests that compare a delivered frame with it.
// Build it after the camera's start (the start may rebuild the layer's
// pipeline) and after the settings the test changes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "camera/buffers/frame_buffers.h"
#include "camera/object/pl_base.h"
#include "foundation/models/flags.h"
#include "kernels/geometry/output_stage.h"
#include "pipeline/runs/api.h"

namespace bcam::sim {

class ReferencePipeline {
 public:
  explicit ReferencePipeline(PlBase& layer) : ReferencePipeline(layer, 0, 0) {}
  // Built for frames of width x height (a still's size) in place of the
  // layer's current frame size: its video run is what the video road makes
  // of a frame of that size.
  ReferencePipeline(PlBase& layer, uint32_t width, uint32_t height) {
    PLConfigTV7 c;
    // The camera's block as it stands: its auto-exposure fields change under
    // the auto-exposure lock while frames run.
    PlSettings saved{};
    const PlSettings* live = layer.ActiveSettings();
    if (layer.pipeline8 != nullptr) {
      std::lock_guard<std::mutex> hold(layer.pipeline8->ae.lock);
      saved = *live;
    } else if (layer.pipeline16 != nullptr) {
      std::lock_guard<std::mutex> hold(layer.pipeline16->ae.lock);
      saved = *live;
    }
    layer.FillPipelineConfig(c, live != nullptr ? &saved : nullptr);
    if (width != 0 && height != 0) {
      c.width = int32_t(width & ~1u);
      c.height = int32_t(height & ~1u);
    }
    c.callbacks = PlCallbacks{};
    c.hwCallbacks = PlHwCallbacks{};
    const uint32_t range[3] = {layer.expoMin, layer.expoMax, layer.expoDef};
    c.exposureRange = range;
    if (layer.pipeline8 != nullptr) p8_.reset(PL_New<uint8_t>(c));
    if (layer.pipeline16 != nullptr) p16_.reset(PL_New<uint16_t>(c));
    outputBits_ = OutputFormatBits(layer.rgbFormat);
    mono_ = (layer.model->flag & MODEL_FLAG_MONO) != 0;
    format_ = layer.pixelFormat;
  }
  bool Ready() const { return p8_ != nullptr || p16_ != nullptr; }
  Pipeline8* P8() const { return p8_.get(); }
  Pipeline16* P16() const { return p16_.get(); }

  // The video run of one raw frame of w x h samples (a copy is processed):
  // the output image as the layer's output buffer holds it (rows padded,
  // before the row padding is cleared); sized for either orientation.
  std::vector<uint8_t> Video(const std::vector<uint8_t>& raw, uint32_t w, uint32_t h, uint8_t still = 0) const {
    std::vector<uint8_t> frame = raw;
    std::vector<uint8_t> out(RotatedImageBytes(w, h, outputBits_ / 8, 1), 0);
    const bool rgbInput = format_ == 5 || format_ == 6 || format_ == 7 || format_ == 8 || format_ == 11;
    if (p8_ != nullptr && rgbInput && !mono_) {
      // RGB888 and YUV frames: the layer's conversion, then the RGB run.
      PlBase::ConvertForRgbRun(format_, frame.data(), out.data(), w, h, p8_->channels);
      PL_RunRgb8(p8_.get(), out.data(), nullptr, 1, frame.data(), still, nullptr);
    } else if (p8_ != nullptr) {
      if (mono_)
        PL_RunMono8(p8_.get(), frame.data(), out.data(), nullptr, 1, still, nullptr);
      else
        PL_RunRaw8(p8_.get(), frame.data(), out.data(), nullptr, 1, still, nullptr);
    } else if (p16_ != nullptr) {
      auto* samples = reinterpret_cast<uint16_t*>(frame.data());
      if (mono_)
        PL_RunMono16(p16_.get(), samples, out.data(), nullptr, nullptr, 1, still, nullptr);
      else
        PL_RunRaw16(p16_.get(), samples, out.data(), nullptr, nullptr, 1, still, nullptr);
    }
    return out;
  }

  // The single-frame run of one raw still of w x h samples into `bits`.
  std::vector<uint8_t> Still(const std::vector<uint8_t>& raw, uint32_t w, uint32_t h, int bits) const {
    std::vector<uint8_t> frame = raw;
    std::vector<uint8_t> out(RotatedImageBytes(w, h, uint32_t(bits) / 8, 1), 0);
    if (p8_ != nullptr)
      PL_ProcessFrame(p8_.get(), frame.data(), out.data(), bits, int32_t(w), int32_t(h), 4);
    else if (p16_ != nullptr)
      PL_ProcessFrame(p16_.get(), reinterpret_cast<uint16_t*>(frame.data()), out.data(), bits, int32_t(w), int32_t(h),
                      4);
    return out;
  }

 private:
  template <class T>
  struct Deleter {
    void operator()(Pipeline<T>* p) const { PL_Delete(p); }
  };
  std::unique_ptr<Pipeline8, Deleter<uint8_t>> p8_;
  std::unique_ptr<Pipeline16, Deleter<uint16_t>> p16_;
  uint32_t outputBits_ = 24;
  bool mono_ = false;
  uint8_t format_ = 0;
};

// The pixel bytes of `rows` rows of `width` pixels of `bits` bits, without
// their padding: what a pull with the tight row pitch (-1) gives.
inline std::vector<uint8_t> TightRows(const uint8_t* image, uint32_t width, uint32_t rows, uint32_t bits) {
  const size_t row = size_t(width) * bits / 8, stride = RowStride(width, bits);
  std::vector<uint8_t> out(row * rows);
  for (uint32_t y = 0; y < rows; ++y)
    for (size_t i = 0; i < row; ++i) out[y * row + i] = image[y * stride + i];
  return out;
}

}  // namespace bcam::sim
