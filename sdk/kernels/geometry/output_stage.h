// The output stage: mirror, pseudo colour, negative and rotation applied in
// place to the finished output image, and the settings it reads.
//
// Images: rows of width x channels samples (1, 3 or 4), padded to 4 bytes.
// After a 90- or 270-degree rotation the image is height pixels wide and
// width rows high, its rows padded for the new width, so the buffer must hold
// max(padded(width) x height, padded(height) x width) samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace bcam {

// Bits of the flip byte.
enum : uint8_t { FLIP_HORIZONTAL = 0x1, FLIP_VERTICAL = 0x2 };
// Bits of the pipeline flag word that the output stage reads.
enum : uint32_t { PL_FLAG_NEGATIVE = 0x1, PL_FLAG_ROTATE90 = 0x8, PL_FLAG_ROTATE180 = 0x10, PL_FLAG_ROTATE270 = 0x20 };
constexpr uint32_t PL_FLAG_ROTATE_MASK = PL_FLAG_ROTATE90 | PL_FLAG_ROTATE180 | PL_FLAG_ROTATE270;

// The copy of the image that a 90/270-degree rotation reads from; allocated
// on the first such rotation, sized once for the pipeline's frame and the
// model's largest frame in both orientations. It grows only when an image
// needs more (a 16-bit image handed to the 8-bit step).
class RotateScratch {
 public:
  // Frame size of the pipeline and the model's largest frame.
  void SetSizes(uint32_t frameWidth, uint32_t frameHeight, uint32_t maxWidth, uint32_t maxHeight);
  // The buffer for images of the given channels and sample size, or null
  // when memory runs out.
  void* Get(uint32_t width, uint32_t height, uint32_t channels, size_t sampleBytes);
  size_t Bytes() const { return bytes_; }

 private:
  uint32_t frameW_ = 0, frameH_ = 0, maxW_ = 0, maxH_ = 0;
  std::unique_ptr<unsigned char[]> data_;
  size_t bytes_ = 0;
};

// Bytes a rotation scratch (or an output buffer) needs for an image of this
// size in either orientation.
size_t RotatedImageBytes(uint32_t width, uint32_t height, uint32_t channels, size_t sampleBytes);

// Setting operations on the pipeline flag word. SetRotate: 90, 180, 270 set
// their bit, anything else clears the rotation; 1 when the word did not
// change, else 0. SetNegative always returns 0. Both log under their
// pipeline names.
int32_t OutputSetRotate(uint32_t& pipelineFlags, int angle);
int32_t OutputSetNegative(uint32_t& pipelineFlags, bool on);

void FlipImage8(uint8_t flipFlags, uint32_t width, uint32_t height, uint8_t* image, uint32_t channels, bool useKit);
void FlipImage16(uint8_t flipFlags, uint32_t width, uint32_t height, uint16_t* image, uint32_t channels, bool useKit);
void RowSwap8(uint32_t width, uint32_t height, uint8_t* image, uint32_t channels);
void RowSwap16(uint32_t width, uint32_t height, uint16_t* image, uint32_t channels);
// In place through a copy in `scratch`, which must hold the padded image
// (padded(width) x height samples); useVector: the caller's permission to
// run the vector builds of the turn (kernels/geometry/quarter_turn.h).
void Rotate90Img8(uint8_t* image, uint8_t* scratch, uint32_t width, uint32_t height, uint32_t channels,
                  bool useVector = false);
void Rotate270Img8(uint8_t* image, uint8_t* scratch, uint32_t width, uint32_t height, uint32_t channels,
                   bool useVector = false);
void Rotate180Img8(uint8_t* image, uint32_t width, uint32_t height, uint32_t channels);
void Rotate90Img16(uint16_t* image, uint16_t* scratch, uint32_t width, uint32_t height, uint32_t channels,
                   bool useVector = false);
void Rotate270Img16(uint16_t* image, uint16_t* scratch, uint32_t width, uint32_t height, uint32_t channels,
                    bool useVector = false);
void Rotate180Img16(uint16_t* image, uint32_t width, uint32_t height, uint32_t channels);

// Pseudo colour hook of the output step: called for each present image when
// pseudo colour is enabled and the image has more than one channel.
struct PseudoColourHook {
  void (*apply8)(void* ctx, uint8_t* image, uint32_t width, uint32_t height, uint32_t channels, bool mono) = nullptr;
  void (*apply16)(void* ctx, uint16_t* image, uint32_t width, uint32_t height, uint32_t channels, bool mono) = nullptr;
  void* ctx = nullptr;
  bool enabled = false;
};

// What the output step reads of its pipeline. The flag fields are read when
// each operation runs, so a setter racing a frame applies from the next
// operation on.
struct OutputStage {
  const volatile uint8_t* stop = nullptr;    // the pipeline's stop byte; non-zero ends the step
  const volatile uint8_t* flip = nullptr;    // FLIP_* bits
  const volatile uint32_t* flags = nullptr;  // PL_FLAG_* bits
  uint32_t channels = 3;
  uint8_t depth = 8;  // of 16-bit images
  bool useKit = false;
  bool useVector = false;
  PseudoColourHook pseudo;
  RotateScratch* scratch = nullptr;
  // Not null: the 8-bit image is a work copy, and the rotation writes the
  // finished image here instead of in place (turned straight from the copy,
  // without the scratch; or copied, then turned half way when so set).
  uint8_t* finish8 = nullptr;
};

// Mirror, pseudo colour, negative, rotation on each present image (null
// images are skipped). Returns the stop byte when it ended early, else 0.
uint8_t RunOutputStage(const OutputStage& stage, uint8_t* image8, uint16_t* image16, uint32_t width, uint32_t height,
                       bool mono);

}  // namespace bcam
