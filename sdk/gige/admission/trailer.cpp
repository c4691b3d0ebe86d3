// Frame-trailer decoding by the description's frame-information layout.
#include "gige/admission/trailer.h"

#include <cmath>

#include "foundation/log/log.h"
#include "gige/wire/bytes.h"

namespace bcam {

namespace {

constexpr uint8_t kSizes[] = {4, 8, 4, 2, 2, 4, 4, 8, 4, 4, 4, 8, 4, uint8_t(kGigePositionBlockSize)};
constexpr const char* kTag = "DecodeGigeTrailer";

// 2^64 as a double: quotients from here on do not fit the timestamp.
constexpr double kTwo64 = 18446744073709551616.0;

}  // namespace

uint32_t GigeFrameInfoSize(uint16_t id) { return id < sizeof kSizes ? kSizes[id] : 0; }

void DecodeGigeTrailer(std::span<const GigeFrameInfoEntry> layout, double tsclock, const uint8_t* trailer,
                       size_t length, GigePositionParser position, VaskcamFrameHeader& info,
                       GigeTrailerValues& values) {
  if (trailer == nullptr) length = 0;
  const uint8_t* end = trailer + length;
  for (const GigeFrameInfoEntry& e : layout) {
    const uint32_t size = GigeFrameInfoSize(e.id);
    if (e.offset <= 0 || size == 0) continue;
    const size_t offset = size_t(e.offset);
    if (offset > length || size > offset) {
      BCAM_LOG_VERBOSE(kTag, "skip, id = %hu, offset = %hd, trailer = %u", e.id, e.offset, unsigned(length));
      continue;
    }
    const uint8_t* p = end - offset;
    switch (e.id) {
      case 0:
        info.seq = GigeLoad32(p);
        info.flag |= BRISOMATCAM_FRAMEINFO_FLAG_SEQ;
        break;
      case 1: {
        const double q = double(GigeLoad64(p)) / tsclock;
        if (!(tsclock > 0) || !std::isfinite(q) || q >= kTwo64) {
          BCAM_LOG_VERBOSE(kTag, "bad timestamp, tsclock = %f", tsclock);
          break;
        }
        info.timestamp = uint64_t(q);
        info.flag |= BRISOMATCAM_FRAMEINFO_FLAG_TIMESTAMP;
        break;
      }
      case 2:
        info.chunkB = GigeLoad32(p);
        info.flag |= BRISOMATCAM_FRAMEINFO_FLAG_CHUNKB;
        break;
      case 3:
        info.chunkC = GigeLoad16(p);
        info.flag |= BRISOMATCAM_FRAMEINFO_FLAG_CHUNKC;
        break;
      case 4:
        info.chunkD = GigeLoad16(p);
        info.flag |= BRISOMATCAM_FRAMEINFO_FLAG_CHUNKD;
        break;
      case 5:
        info.chunkA = GigeLoad32(p);
        info.flag |= BRISOMATCAM_FRAMEINFO_FLAG_CHUNKA;
        break;
      case 6:
        info.lum = GigeLoad32(p);
        info.flag |= BRISOMATCAM_FRAMEINFO_FLAG_FV_LUM;
        break;
      case 7:
        info.fv = GigeLoad64(p);
        info.flag |= BRISOMATCAM_FRAMEINFO_FLAG_FV_LUM;
        break;
      case 8:
        values.mean = GigeLoad32(p);
        values.hasMean = true;
        break;
      case 9:
        values.peak = GigeLoad32(p);
        values.hasPeak = true;
        break;
      case 10:
        info.chunkF = GigeLoad32(p);
        info.flag |= BRISOMATCAM_FRAMEINFO_FLAG_CHUNKEFG;
        break;
      case 11:
        info.chunkE = GigeLoad64(p);
        info.flag |= BRISOMATCAM_FRAMEINFO_FLAG_CHUNKEFG;
        break;
      case 12:
        info.chunkG = GigeLoad32(p);
        info.flag |= BRISOMATCAM_FRAMEINFO_FLAG_CHUNKEFG;
        break;
      case 13:
        values.position = p;
        if (position != nullptr && position(info, p)) info.flag |= BRISOMATCAM_FRAMEINFO_FLAG_GPS;
        break;
      default:
        break;
    }
  }
}

}  // namespace bcam
