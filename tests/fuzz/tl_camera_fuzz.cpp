// libFuzzer target over the camera description: a description text built
// into TLCamXml with a register port that answers from the input, then the
// capability, lane, user-set and flash-zone queries over the same port.
//
// Input: bytes 0-1 (little-endian) the length of the description text that
// follows; the rest is the port's answers, taken in turn: per call one
// control byte (bit 7: fail, bits 0-1: move fewer, exactly, or more bytes
// than asked, bits 2-6: how many fewer or more) and then the bytes copied
// into the caller's buffer (never more than it asked for).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "tl/camera/camera_description.h"

namespace {

using namespace bcam;

struct Answers {
  std::string_view bytes;
  size_t at = 0;
  uint8_t Next() { return at < bytes.size() ? uint8_t(bytes[at++]) : 0; }
  int32_t Answer(void* buffer, uint64_t* size) {
    const uint8_t control = Next();
    if (control & 0x80) return int32_t(0x80004005);
    const uint64_t asked = *size;
    const uint64_t delta = (control >> 2) & 0x1F;
    uint64_t moved = asked;
    if ((control & 3) == 0) moved = asked > delta ? asked - delta : 0;
    if ((control & 3) == 2) moved = asked + delta;
    const uint64_t copy = std::min<uint64_t>({asked, moved, bytes.size() - at});
    if (copy != 0) std::memcpy(buffer, bytes.data() + at, size_t(copy));
    at += size_t(copy);
    *size = moved;
    return 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t textLength = std::min<size_t>(size - 2, data[0] | size_t(data[1]) << 8);
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, textLength);
  Answers answers{std::string_view(reinterpret_cast<const char*>(data) + 2 + textLength, size - 2 - textLength)};
  const PortReadFn read = [&answers](uint64_t, void* buffer, uint64_t* n) { return answers.Answer(buffer, n); };
  const PortWriteFn write = [&answers](uint64_t, const void*, uint64_t* n) {
    uint8_t sink[8];
    uint64_t asked = std::min<uint64_t>(*n, sizeof sink);
    const int32_t hr = answers.Answer(sink, &asked);
    *n = asked;
    return hr;
  };
  const TLCamXml cam(text, read);
  size_t sum = cam.FeatureCaps() + cam.UserSetCount() + cam.binNames.size() + cam.binModeNames.size();
  if (cam.binNames.size() > kMaxBinNames || cam.binModeNames.size() > kMaxBinNames) __builtin_trap();
  for (const std::string_view name : cam.binNames) sum += name.size();
  uint8_t lanes[kMaxLaneValues];
  sum += cam.LaneValues(lanes);
  if (cam.status() == BRISOMATCAM_S_OK) {
    if (cam.row.model.name == nullptr || cam.row.res == nullptr || cam.row.model_class == nullptr) __builtin_trap();
    for (const uint32_t zone : {0u, 1u, 2u, 3u, 255u}) {
      const int32_t value = cam.FlashZone(zone);
      sum += uint32_t(cam.FlashCheckSize(value, 0, 16, read));
      sum += uint32_t(cam.FlashEraseZone(read, write, value, 0, 16));
    }
  }
  (void)sum;
  return 0;
}
