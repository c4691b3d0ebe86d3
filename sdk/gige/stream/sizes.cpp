// Stream sizes, socket buffer sizes and the frame length check.
#include "gige/stream/sizes.h"

#include <algorithm>

#include "foundation/log/log.h"
#include "gige/admission/flags.h"
#include "gige/net/settings.h"
#include "gige/wire/stream_wire.h"

namespace bcam {

namespace {

constexpr uint8_t kVuyy = 6, kYuv444 = 7, kRgb888 = 8, kUyvy = 11, kRaw12Pack = 12, kRaw10Pack = 19;
constexpr uint32_t kSlackBytes = 8192;

}  // namespace

uint64_t GigeImageBytes(uint8_t f, uint64_t p) {
  if (f == kYuv444 || f == kRgb888) return 3 * p;
  if (f == kRaw12Pack) return (3 * p / 2 + 15) & ~uint64_t(15);
  if (f == kRaw10Pack) return (10 * p / 8 + 15) & ~uint64_t(15);
  if (GigePixelFormatBits(f) > 8 || f == kVuyy || f == kUyvy) return 2 * p;
  return p;
}

bool GigeComputeStreamSizes(uint32_t width, uint32_t height, uint8_t pixfmt, uint32_t extrabytes, int hsize, int dsize,
                            GigeStreamSizes& out) {
  if (dsize <= 0 || hsize < 16) return false;
  const uint64_t d = uint64_t(dsize);
  out.image = GigeImageBytes(pixfmt, uint64_t(width) * height);
  out.fsize = out.image + std::max<uint64_t>(extrabytes, kSlackBytes);
  const uint64_t maxnum = (out.fsize / d + 35) & ~uint64_t(31);
  out.gsize = uint32_t(hsize) + uint32_t(dsize) + 64;
  out.pnum = uint32_t((out.image + extrabytes + d - 1) / d);
  out.mem = maxnum * out.gsize * 4;
  // Frame and packet numbers and the frame length are 32-bit on the wire.
  if (out.fsize > INT32_MAX || maxnum > UINT32_MAX / 4) return false;
  out.maxnum = uint32_t(maxnum);
  out.tick = GigeProgressTick(uint32_t(out.fsize), uint32_t(dsize));
  return true;
}

int GigeReceiveBufferMiB(uint64_t flags, int s) {
  if (flags & MODEL_FLAG_GIGE_FOUR_SOCKETS) return s <= 10000 ? 24 : 40;
  if (flags & MODEL_FLAG_GIGE_LINK46) {
    if (s >= 1000 && s < 2000) return 8;
    if (s >= 2000 && s < 5000) return 12;
    if (s >= 5000 && s < 10000) return 16;
    return 24;
  }
  if (flags & MODEL_FLAG_GIGE_LINK47) {
    if (s >= 1000 && s < 2000) return 8;
    if (s >= 2000 && s < 5000) return 12;
    return 16;
  }
  return 8;
}

uint32_t GigeFixExtrabytes(uint32_t received, uint32_t image, uint32_t extrabytes, uint32_t frame, uint32_t* trailer) {
  *trailer = 0;
  const uint64_t e = image;
  const uint64_t r = received;
  if (r == e + extrabytes) {
    *trailer = extrabytes;
    return received;
  }
  if (r < e || r - e > kSlackBytes) {
    BCAM_LOG_ERROR("fix_extrabytes", "bad length, frame = %u, extrabytes = %d, recv = %u", frame, int(extrabytes),
                   received);
    return 0;
  }
  *trailer = uint32_t(r - e);
  return received;
}

}  // namespace bcam
