// The demosaic step: the process callback's look at the mosaic (stage 'D'),
// then the user demosaic callback when one is installed, else the method's
// kernel: the imaging kit's where the kit flag allows it and the kit accepts,
// else the own kernels (B,G,R or R,G,B twin by the output order).
#pragma once

#include "brisomatcam.h"
#include "kernels/demosaic/ahd.h"
#include "kernels/demosaic/kernels.h"
#include "kernels/demosaic/kit.h"

#include <cstddef>
#include <cstdint>

namespace bcam {

enum : uint8_t {
  DEMOSAIC_BILINEAR = 0,
  DEMOSAIC_VNG = 1,
  DEMOSAIC_GRADIENT = 2,
  DEMOSAIC_AHD = 3,
  DEMOSAIC_KIT_CFA = 4,
  DEMOSAIC_METHODS = 5,
};

// What the step reads of its pipeline, taken as it stands at each frame.
struct DemosaicSetup {
  uint8_t depth = 8;     // significant bits of the samples (8; 10 to 16)
  uint8_t samples = 3;   // per output pixel, 3 or 4
  bool bgr = true;       // output order B,G,R (else R,G,B)
  bool topDown = false;  // output rows in mosaic order (else bottom-up)
  size_t outStride = 0;  // output row length in samples; 0: the 4-byte padded row
  // Stage hook: the pipeline calls its process callback with stage 'D', the
  // FourCC "YYYY" and its pass-on byte from here.
  void (*processStage)(void* ctx, int still, uint32_t width, uint32_t height, void* mosaic) = nullptr;
  void* processCtx = nullptr;
  BrisomatcamDemosaicCallback userDemosaic = nullptr;
  void* userCtx = nullptr;
  // The imaging kit: used only with the kit flag and a kit; the scratch frame
  // (one frame at 4 samples per pixel) and the work buffer belong to the
  // pipeline.
  bool kitFlag = false;
  DemosaicKit* kit = nullptr;
  void* kitScratch = nullptr;
  void* kitWork = nullptr;
  // What the own kernels borrow: the permission to run their vector builds
  // (a pipeline's copy of its vector switch, taken when it was created),
  // and the AHD working memory of the pipeline's depth (without it the AHD
  // kernel makes its own for the one frame).
  bool useVector = true;
  AhdWork* ahdWork = nullptr;
};

// Own kernel of a method: the frame arguments of demosaic_kernels.h
// (strides given), then the setup it borrows from.
using OwnDemosaic8 = void (*)(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height,
                              const uint8_t* mosaic, uint8_t* out, uint8_t depth, uint8_t samples, bool topDown,
                              size_t inStride, size_t outStride, const DemosaicSetup& setup);
using OwnDemosaic16 = void (*)(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height,
                               const uint16_t* mosaic, uint16_t* out, uint8_t depth, uint8_t samples, bool topDown,
                               size_t inStride, size_t outStride, const DemosaicSetup& setup);

// Own kernels by method, for the two output orders (method 4 without the
// kit is the bilinear kernel).
struct OwnDemosaicKernels {
  OwnDemosaic8 bgr8[DEMOSAIC_METHODS];
  OwnDemosaic8 rgb8[DEMOSAIC_METHODS];
  OwnDemosaic16 bgr16[DEMOSAIC_METHODS];
  OwnDemosaic16 rgb16[DEMOSAIC_METHODS];
};
const OwnDemosaicKernels& OwnKernels();

// The step. mosaic: width x height samples, rows of width samples (the
// process callback may change it); out: the output frame of the setup.
void DemosaicSelect8(const DemosaicSetup& setup, int still, uint8_t code, const uint8_t table[16], uint8_t method,
                     uint32_t width, uint32_t height, uint8_t* mosaic, uint8_t* out);
void DemosaicSelect16(const DemosaicSetup& setup, int still, uint8_t code, const uint8_t table[16], uint8_t method,
                      uint32_t width, uint32_t height, uint16_t* mosaic, uint16_t* out);

}  // namespace bcam
