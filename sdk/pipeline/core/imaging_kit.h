// The imaging-kit seam: whole-image operations that a platform image library
// may take over from the pipeline's own kernels.
//
// Every operation returns true only when the kit did the work; false means
// "not done" and the caller runs its own kernel, which is the reference. The
// kit is used only while the pipeline's kit switch is on; that switch is on
// only when LogFlags allowed it at creation and a kit is present. No build of
// this library carries a real kit: the process kit is the null kit, which is
// not present and declines everything.
//
// Threads: a kit is stateless towards its callers; the prepared tables
// it builds are owned by shared holders in the pipeline (one per use and band).
#pragma once

#include <cstdint>
#include <memory>

namespace bcam {

// A prepared look-up table of the kit; opaque to the pipeline.
class KitLutSpec {
 public:
  virtual ~KitLutSpec() = default;
};

enum class KitDemosaic : uint8_t { Cfa, Vng, Ahd };

class ImagingKit {
 public:
  virtual ~ImagingKit() = default;
  virtual bool Present() const = 0;

  // In-place mirror: axis 0 about the vertical axis (left-right), 1 both axes.
  virtual bool Mirror8(uint8_t* image, int stepBytes, int width, int height, int channels, int axis) = 0;
  virtual bool Mirror16(uint16_t* image, int stepBytes, int width, int height, int channels, int axis) = 0;

  // Gaussian blur of a whole image with a replicated border.
  virtual bool Gauss8(const uint8_t* src, uint8_t* dst, int stepBytes, int width, int height, int channels, int radius,
                      float sigma) = 0;
  virtual bool Gauss16(const uint16_t* src, uint16_t* dst, int stepBytes, int width, int height, int channels,
                       int radius, float sigma) = 0;

  // Channel copies 4 to 3 and 3 to 4 (the fourth destination sample is kept).
  virtual bool Copy4To3_8(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, int width, int height) = 0;
  virtual bool Copy3To4_8(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, int width, int height) = 0;
  virtual bool Copy4To3_16(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, int width, int height) = 0;
  virtual bool Copy3To4_16(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, int width, int height) = 0;

  // Bayer demosaic with the kit's grid code; a negative dstStep writes upwards.
  virtual bool Demosaic8(KitDemosaic kind, const uint8_t* mosaic, int srcStep, int width, int height, int grid,
                         uint8_t* dst, int dstStep, uint8_t* work) = 0;
  virtual bool Demosaic16(KitDemosaic kind, const uint16_t* mosaic, int srcStep, int width, int height, int grid,
                          uint16_t* dst, int dstStep, uint8_t* work) = 0;

  // Look-up tables: a prepared table for `entries` values, then in-place use.
  virtual std::shared_ptr<KitLutSpec> MakeLut8(const uint8_t* const* tables, int channels) = 0;
  virtual std::shared_ptr<KitLutSpec> MakeLut16(const uint16_t* const* tables, int channels, int entries) = 0;
  virtual bool ApplyLut8(const KitLutSpec& spec, uint8_t* image, int stepBytes, int width, int height,
                         int channels) = 0;
  virtual bool ApplyLut16(const KitLutSpec& spec, uint16_t* image, int stepBytes, int width, int height,
                          int channels) = 0;
};

// The kit that is never present and declines every operation.
class NullImagingKit : public ImagingKit {
 public:
  bool Present() const override { return false; }
  bool Mirror8(uint8_t*, int, int, int, int, int) override { return false; }
  bool Mirror16(uint16_t*, int, int, int, int, int) override { return false; }
  bool Gauss8(const uint8_t*, uint8_t*, int, int, int, int, int, float) override { return false; }
  bool Gauss16(const uint16_t*, uint16_t*, int, int, int, int, int, float) override { return false; }
  bool Copy4To3_8(const uint8_t*, int, uint8_t*, int, int, int) override { return false; }
  bool Copy3To4_8(const uint8_t*, int, uint8_t*, int, int, int) override { return false; }
  bool Copy4To3_16(const uint16_t*, int, uint16_t*, int, int, int) override { return false; }
  bool Copy3To4_16(const uint16_t*, int, uint16_t*, int, int, int) override { return false; }
  bool Demosaic8(KitDemosaic, const uint8_t*, int, int, int, int, uint8_t*, int, uint8_t*) override { return false; }
  bool Demosaic16(KitDemosaic, const uint16_t*, int, int, int, int, uint16_t*, int, uint8_t*) override { return false; }
  std::shared_ptr<KitLutSpec> MakeLut8(const uint8_t* const*, int) override { return nullptr; }
  std::shared_ptr<KitLutSpec> MakeLut16(const uint16_t* const*, int, int) override { return nullptr; }
  bool ApplyLut8(const KitLutSpec&, uint8_t*, int, int, int, int) override { return false; }
  bool ApplyLut16(const KitLutSpec&, uint16_t*, int, int, int, int) override { return false; }
};

// The process kit (the null kit unless a test installed another).
ImagingKit& Kit();
// Installs `kit` as the process kit (null: back to the null kit). Only while
// no pipeline exists.
void SetImagingKit(ImagingKit* kit);

}  // namespace bcam
