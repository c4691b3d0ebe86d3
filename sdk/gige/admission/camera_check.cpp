// Repair and validation of camera descriptions, and admission of discovery
// replies.
#include "gige/admission/camera_check.h"

#include <algorithm>
#include <cstdio>

#include "foundation/log/log.h"
#include "gige/admission/flags.h"
#include "gige/admission/packet_size.h"
#include "gige/admission/trailer.h"

namespace bcam {

namespace {

constexpr const char* kFix = "fix_camera";
constexpr const char* kRes = "checkGResolution";
constexpr const char* kUnpack = "gige_unpack";

// Para ids the rules name.
enum : uint32_t {
  kParaExpoTime = 11,
  kParaExpoGain = 12,
  kParaSpeed = 15,
  kParaAePercent = 24,
  kParaHeat = 32,
  kParaHdrK = 54,
  kParaHdrB = 55,
  kParaHdrThreshold = 56,
  kParaOverclock = 63,
  kParaFan = 4124,
};

// Frame-information ids the rules name.
enum : uint16_t { kInfoTimestamp = 1, kInfoMean = 8, kInfoPeak = 9 };

constexpr uint8_t kBayerMono = 4;

// Logs a failed rule (debug or verbose level) and fails.
#define REJECT(...)                           \
  do {                                        \
    if (LogDebugOn()) LogPrintf(__VA_ARGS__); \
    return false;                             \
  } while (0)

bool Lenient() { return (LogFlagsNow() & LOG_LENIENT) != 0; }

// Value sizes of the overlap rule: the table's, where the position block
// (id 13) counts 0 bytes; the bytes a value really occupies.
uint32_t RuleValueSize(uint16_t id) { return id == 13 ? 0 : GigeFrameInfoSize(id); }
uint32_t TrueValueSize(uint16_t id) { return GigeFrameInfoSize(id); }

// Accepts bytes 33 to 126 and 128 to 255: space and control characters fail, while the bytes of
// non-ASCII UTF-8 text pass. The cast is needed because a plain char may be signed, which would
// make those bytes negative and fail them.
bool PrintableName(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 33 && b != 127;
  });
}

bool ValidDate(const std::string& s) {
  if (s.empty()) return true;
  if (s.size() != 6 && s.size() != 8) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Rule 3: the flash erase block.
bool CheckFlashBlock(GigeDescription& d) {
  // Sizes above 65535 must be whole multiples of 1024: 131072 passes, 70000 is refused. Smaller
  // ones, zero included, are replaced by 65536, so the block size is never zero when CheckRules
  // divides by it.
  if (d.flashblock > 0xffff) {
    if (d.flashblock % 1024 == 0) return true;
    BCAM_LOG_DEBUG(kFix, "bad flash erase block size, %u", d.flashblock);
    return false;
  }
  BCAM_LOG_DEBUG(kFix, "bad flash erase block size, fix: %u, %u", d.flashblock, 65536u);
  d.flashblock = 0x10000;
  return true;
}

// Rule 25: entries at or before the trailer's end are dropped.
void DropNonPositiveOffsets(GigeDescription& d) {
  std::erase_if(d.frameinfo, [](const GigeFrameInfoEntry& e) { return e.offset <= 0; });
}

// What lenient mode keeps: the limits later code relies on.
bool SafetyChecks(GigeDescription& d) {
  const bool log = LogDebugOn();
  if (d.res.empty() || d.res.size() > kGigeMaxResolutions) {
    if (log) LogPrintf("%s: bad res", kFix);
    return false;
  }
  if (d.defres >= d.res.size()) {
    if (log) LogPrintf("%s: bad defres, %hhu", kFix, d.defres);
    return false;
  }
  for (const GigeResDesc& r : d.res) {
    bool empty = r.hmin.empty();
    for (const GigeModeDesc& m : r.modes) empty = empty || m.hmin.empty();
    if (empty) {
      if (log) LogPrintf("%s: hmin empty", kRes);
      return false;
    }
  }
  if (d.extrabytes > kGigeMaxExtraBytes) {
    if (log) LogPrintf("%s: extrabytes too big, %d > %d", kFix, int(d.extrabytes), int(kGigeMaxExtraBytes));
    return false;
  }
  // Done here as well as in CheckRules, so that later code meets only positive offsets in either
  // mode.
  DropNonPositiveOffsets(d);
  return true;
}

// Requires min <= def <= max for each parameter. Exposure time is compared as unsigned: a maximum
// of 3000000000 is held in the signed field as -1294967296 and would fail a signed comparison, but
// passes after the cast. Its min must be positive as a signed number.
bool CheckParaRanges(const GigeDescription& d) {
  for (const GigeParaDesc& p : d.para) {
    bool ok;
    if (p.id == kParaExpoTime) {
      if (p.min <= 0) {
        BCAM_LOG_DEBUG(kFix, "para range error, %d <= 0", p.min);
        return false;
      }
      ok = uint32_t(p.min) <= uint32_t(p.def) && uint32_t(p.def) <= uint32_t(p.max);
    } else {
      ok = p.min <= p.def && p.def <= p.max;
    }
    if (!ok) {
      BCAM_LOG_DEBUG(kFix, "para range error, %u, [%d, %d], def = %d", p.id, p.min, p.max, p.def);
      return false;
    }
  }
  return true;
}

// Whether the byte ranges [a, a + sa) and [b, b + sb) share a byte.
bool Overlap(int64_t a, uint32_t sa, int64_t b, uint32_t sb) { return sa != 0 && sb != 0 && a < b + sb && b < a + sa; }

// Rule 27 compares the ranges [offset, offset + size); the values really
// occupy `size` bytes from `offset` before the trailer's end on. A real
// overlap the rule does not see is only logged.
bool CheckFrameInfoLayout(const GigeDescription& d) {
  const auto& fi = d.frameinfo;
  for (size_t i = 0; i < fi.size(); ++i) {
    for (size_t j = i + 1; j < fi.size(); ++j) {
      // A repeated id is refused whatever its offset, also for the position block, whose rule size
      // of 0 never overlaps.
      if (fi[i].id == fi[j].id ||
          Overlap(fi[i].offset, RuleValueSize(fi[i].id), fi[j].offset, RuleValueSize(fi[j].id))) {
        BCAM_LOG_DEBUG(kFix, "bad frameinfo");
        return false;
      }
    }
  }
  // Take offsets 8 and 12 with sizes 4 and 8: the rule sees [8, 12) and [12, 20) and passes, while
  // the real ranges [-8, -4) and [-12, -4) share bytes and give a log line.
  for (size_t i = 0; i < fi.size(); ++i)
    for (size_t j = i + 1; j < fi.size(); ++j)
      if (Overlap(-int64_t(fi[i].offset), TrueValueSize(fi[i].id), -int64_t(fi[j].offset), TrueValueSize(fi[j].id)) &&
          LogDebugOn())
        LogPrintf("%s: frameinfo overlap, id = %hu, id = %hu", kFix, fi[i].id, fi[j].id);
  return true;
}

bool HasInfo(const GigeDescription& d, uint16_t id) {
  return std::any_of(d.frameinfo.begin(), d.frameinfo.end(), [id](const GigeFrameInfoEntry& e) { return e.id == id; });
}

// Rules 5 to 30, in order.
bool CheckRules(GigeDescription& d) {
  // Repairs and checks are mixed, and repairs made before a failing rule stay in the description,
  // so a false result can leave it partly changed.
  const bool log = LogDebugOn();
  const uint64_t f = d.flags;
  if (!ValidDate(d.pdate)) REJECT("%s: bad product date", kFix);
  const uint64_t sensor = f & (MODEL_FLAG_SENSOR0 | MODEL_FLAG_SENSOR1 | MODEL_FLAG_SENSOR2);
  if (sensor == 0) REJECT("%s: no sensor flag", kFix);
  // Clearing the lowest set bit leaves something when two or more flags are set: in binary, 110 &
  // 101 = 100 is a conflict, 100 & 011 = 0 is not.
  if ((sensor & (sensor - 1)) != 0) REJECT("%s: sensor flag conflict", kFix);
  if (!PrintableName(d.model)) REJECT("%s: bad model name", kFix);
  if (!d.oem.empty() && !PrintableName(d.oem)) REJECT("%s: bad oem name", kFix);
  // Written as negated comparisons so that a NaN is refused together with zero and negative sizes.
  if (!(d.xpixsz > 0) || !(d.ypixsz > 0))
    REJECT("%s: bad xpixsz = %f, ypixsz = %f", kFix, double(d.xpixsz), double(d.ypixsz));
  if (d.ioctrol > 4) REJECT("%s: bad ioctrol = %hhu", kFix, d.ioctrol);
  if (!checkGResolution(d.res, GigePixelFormatCount(d))) REJECT("%s: bad res", kFix);
  const size_t nres = d.res.size();
  if ((f & MODEL_FLAG_ISP) && !d.ispoffset.empty()) {
    const size_t n = d.ispoffset.size();
    // With 3 resolutions the list may hold 2 or 6 values, and with MODEL_FLAG_BINSKIP also 10,
    // since 10 + 2 = 4 * 3.
    if (!(n == 2 || n == 2 * nres || ((f & MODEL_FLAG_BINSKIP) && n + 2 == 4 * nres)))
      REJECT("%s: bad ispoffset", kFix);
  }
  if (d.defres >= nres) REJECT("%s: bad defres, %hhu", kFix, d.defres);
  // The external trigger flag and ioctrol must agree: with the flag ioctrol is 1 to 4 (the upper
  // limit is tested above), without it 0.
  if (f & MODEL_FLAG_TRIGGER_EXTERNAL) {
    if (d.ioctrol == 0) REJECT("%s: bad ioctrol", kFix);
    if (!(f & MODEL_FLAG_TRIGGER_SOFTWARE)) REJECT("%s: no trigger software", kFix);
  } else if (d.ioctrol != 0) {
    REJECT("%s: bad ioctrol, %hhu", kFix, d.ioctrol);
  }
  if ((f & MODEL_FLAG_TRIGGER_SINGLE) && !(f & MODEL_FLAG_TRIGGER_SOFTWARE)) REJECT("%s: bad trigger single", kFix);
  // A mono camera with conflicting settings is repaired, since the flag alone fixes the right
  // values; for a colour camera with the mono code no replacement is known, so it is refused.
  if (f & MODEL_FLAG_MONO) {
    if (d.bayer != kBayerMono) {
      if (log) LogPrintf("%s: mono camera force bayer to MONO", kFix);
      d.bayer = kBayerMono;
    }
    if (d.flags2 & GIGE_FLAG2_CURVE) {
      if (log) LogPrintf("%s: mono camera force no curve", kFix);
      d.flags2 &= ~uint32_t(GIGE_FLAG2_CURVE);
    }
  } else if (d.bayer == kBayerMono) {
    REJECT("%s: color camera use MONO bayer", kFix);
  }
  if (!CheckParaRanges(d)) return false;
  if (f & MODEL_FLAG_ROI_HARDWARE) {
    const uint16_t* r = d.roifactor;
    // The low bit of the combined values is set when at least one of them is odd: 2 | 4 | 8 | 3 =
    // 15, and 15 & 1 = 1.
    if ((r[0] | r[1] | r[2] | r[3]) & 1)
      REJECT("%s: roifactor error, [%hu, %hu, %hu, %hu]", kFix, r[0], r[1], r[2], r[3]);
    if ((d.roimin[0] | d.roimin[1]) & 1) REJECT("%s: roimin error, [%hu, %hu]", kFix, d.roimin[0], d.roimin[1]);
  }
  if (!d.flashzones.empty()) {
    if (d.flashzones.size() < 3) REJECT("%s: mandatory flash (sensor, defect pixel, user)", kFix);
    // A zone of 0 is skipped; a length that is no multiple of the erase block is logged but not
    // refused. With blocks of 65536, 131072 is fine and 100000 gives a log line.
    for (uint32_t z : d.flashzones)
      if (z != 0 && (z < d.flashblock || z % d.flashblock != 0) && log)
        LogPrintf("%s: flash length error, %u", kFix, z);
  }
  if (d.FindPara(kParaExpoTime) == nullptr) REJECT("%s: no EXPOTIME", kFix);
  // The two kinds of camera are opposites here: with MODEL_FLAG_GHOPTO an EXPOGAIN parameter is an
  // error, without it its absence is.
  if (f & MODEL_FLAG_GHOPTO) {
    if (!(f & MODEL_FLAG_MONO)) REJECT("%s: ghopto no flag MONO", kFix);
    if (f & MODEL_FLAG_CGHDR) REJECT("%s: ghopto exist bad flag CGHDR", kFix);
    if (!(f & MODEL_FLAG_CG)) REJECT("%s: ghopto no flag CG", kFix);
    if (d.bayer != kBayerMono) REJECT("%s: ghopto must bayer MONO", kFix);
    if (d.FindPara(kParaExpoGain) != nullptr) REJECT("%s: exist bad EXPOGAIN", kFix);
  } else if (d.FindPara(kParaExpoGain) == nullptr) {
    REJECT("%s: no EXPOGAIN", kFix);
  }
  const GigeParaDesc* k = d.FindPara(kParaHdrK);
  const GigeParaDesc* b = d.FindPara(kParaHdrB);
  const GigeParaDesc* t = d.FindPara(kParaHdrThreshold);
  if (k && b && t) {
    if (k->def < 1 || k->def > 25500) REJECT("%s: bad hdr k def, %d", kFix, k->def);
    if (b->def > 0xffff) REJECT("%s: bad hdr b def, %d", kFix, b->def);
    if (t->def > 4094) REJECT("%s: bad hdr threshold def, %d", kFix, t->def);
  }
  for (uint32_t id : {uint32_t(kParaFan), uint32_t(kParaHeat)}) {
    const GigeParaDesc* p = d.FindPara(id);
    if (p && !(p->min == 0 && p->max > 0)) REJECT("%s: para bad range, [%d, %d]", kFix, p->min, p->max);
  }
  if (f & MODEL_FLAG_PRECISE_FRAMERATE) {
    if (d.vminmargin == 0 || d.sensorclock == 0 || d.vminmax == 0)
      REJECT("%s: bad vminmargin(%u), sensorclock(%u) or vminmax(%u)", kFix, d.vminmargin, d.sensorclock, d.vminmax);
  } else {
    const GigeParaDesc* s = d.FindPara(kParaSpeed);
    if (s == nullptr) REJECT("%s: no speed", kFix);
    if (!(s->min == 0 && s->max >= 1)) REJECT("%s: speed range error, [%d, %d]", kFix, s->min, s->max);
  }
  if (const GigeParaDesc* o = d.FindPara(kParaOverclock); o && !(o->min == 0 && o->max >= 1))
    REJECT("%s: overclock range error, [%d, %d]", kFix, o->min, o->max);
  // Must stay before the rules below: the timestamp test looks at the first remaining entry, and
  // the layout test expects positive offsets.
  DropNonPositiveOffsets(d);
  if (!(d.tsclock > 0) && !d.frameinfo.empty() && d.frameinfo[0].id == kInfoTimestamp) REJECT("%s: bad tsclock", kFix);
  if (!CheckFrameInfoLayout(d)) return false;
  if (d.extrabytes > kGigeMaxExtraBytes)
    REJECT("%s: extrabytes too big, %d > %d", kFix, int(d.extrabytes), int(kGigeMaxExtraBytes));
  if (d.FindPara(kParaAePercent) != nullptr) {
    if (!HasInfo(d, kInfoMean)) REJECT("%s: support aepercent, frameinfo np meany", kFix);
    if (!HasInfo(d, kInfoPeak)) REJECT("%s: support aepercent, frameinfo no peaky", kFix);
  }
  // A default format that the camera does not offer is repaired to 0 instead of failing the
  // description.
  if (!GigeOffersPixelFormat(d, d.deffmt)) {
    d.deffmt = 0;
    if (log) LogPrintf("%s: bad default pixel format, force to %hhu", "fix_deffmt", d.deffmt);
  }
  return true;
}

}  // namespace

// Adds the formats announced by flag bits to those listed by code; checkGResolution compares the
// sum with the length of hmin.
unsigned GigePixelFormatCount(const GigeDescription& d) {
  unsigned n = unsigned(d.pixfmts.size());
  for (const GigePixelFormatFlag& e : kGigePixelFormatFlags)
    if (d.flags & e.mask) ++n;
  return n;
}

bool GigeOffersPixelFormat(const GigeDescription& d, uint8_t code) {
  for (const GigePixelFormatFlag& e : kGigePixelFormatFlags)
    if (e.code == code && (d.flags & e.mask)) return true;
  return std::find(d.pixfmts.begin(), d.pixfmts.end(), code) != d.pixfmts.end();
}

// An empty sn is made from the six mac bytes as 12 hex digits, and an all-zero mac then fails,
// since it could not tell cameras apart; an sn that is already set is kept and the mac is not
// looked at.
bool fix_sn(GigeIdentity& id, std::string& ip, const GigeIpv4& from, int ifindex) {
  if (id.sn.empty()) {
    const auto& mac = id.mac;
    if (std::all_of(mac.begin(), mac.end(), [](uint8_t b) { return b == 0; })) {
      BCAM_LOG_DEBUG("fix_sn", "mac zero");
      return false;
    }
    char hex[13];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    id.sn = hex;
  }
  // Comes after sn is settled, as it builds on it: sn "abc" on interface 3 gives "abc~3". The
  // index keeps one camera seen through two interfaces apart.
  if (id.sid.empty()) id.sid = id.sn + "~" + std::to_string(ifindex);
  ip = GigeDottedIp(from.data());
  return true;
}

bool fix_sn(GigeDescription& d, const GigeIpv4& from, int ifindex) { return fix_sn(d, d.ip, from, ifindex); }

bool checkGResolution(const std::vector<GigeResDesc>& res, unsigned pixelFormats) {
  if (res.empty() || res[0].num != 1 || res[0].den != 1) return false;
  const uint64_t firstArea = uint64_t(res[0].width) * res[0].height;
  for (const GigeResDesc& r : res) {
    const uint64_t area = uint64_t(r.width) * r.height;
    if (area > firstArea) REJECT("%s: max res must be at first", kRes);
    if (r.den == 0) REJECT("%s: bad ratio Denominator, %d", kRes, int(r.den));
    // The ratio num/den must be at least 1: 2/1 and 3/2 pass, 1/2 is refused.
    if (r.num < r.den) REJECT("%s: bad ratio Numerator, %d", kRes, int(r.num));
    if (area != 0 && r.maxframerate == 0) REJECT("%s: maxframerate empty", kRes);
    if (r.hmin.empty()) REJECT("%s: hmin empty", kRes);
    // One or two values fit any camera; from three on there must be one per pixel format. With 4
    // formats, sizes 1, 2 and 4 pass, 3 and 5 fail.
    if (r.hmin.size() >= 3 && r.hmin.size() != pixelFormats) REJECT("%s: hmin size != %u", kRes, pixelFormats);
    for (const GigeModeDesc& m : r.modes) {
      if (m.name != "LN") REJECT("%s: bad name, %s", kRes, m.name.c_str());
      if (m.hmin.empty() || m.maxfps.empty()) REJECT("%s: empty hmin or maxfps", kRes);
    }
  }
  return true;
}

// Settles the identity, then makes the flag and flash repairs that hold in both modes, and last
// applies either the short list of limits or the full rules, which see the repaired values.
bool fix_camera(GigeDescription& d, const GigeIpv4& from, int ifindex) {
  if (!fix_sn(d, from, ifindex)) return false;
  if (d.flags & MODEL_FLAG_GHOPTO) d.flags2 |= GIGE_FLAG2_HW_DEFECT_RESET;
  // A description that names no network kind is taken as GigE.
  if ((d.flags & MODEL_FLAGS_NETWORK) == 0) d.flags |= MODEL_FLAG_GIGE;
  if (!(d.flags & MODEL_FLAG_ISP) && !d.ispoffset.empty()) {
    BCAM_LOG_DEBUG(kFix, "no isp, ispoffset ignored, %u", unsigned(d.ispoffset.size()));
    d.ispoffset.clear();
  }
  if (!CheckFlashBlock(d)) return false;
  if (Lenient()) return SafetyChecks(d);
  return CheckRules(d);
}

int GigeHeaderSize(uint8_t hsizemode) {
  if (hsizemode == 0) return 16;
  if (hsizemode == 1) return 18;
  // The negative answer makes AdmitGigeDescription refuse an unknown mode, in lenient mode too.
  return -1;
}

// Decodes, tests and repairs one reply and fills `out`. After a false return the description may
// be partly filled and the other fields are untouched, so `out` counts only after true.
bool AdmitGigeDescription(const uint8_t* body, size_t n, const GigeIpv4& from, int ifindex, int mtu,
                          GigeAdmission& out) {
  const std::string ip = GigeDottedIp(from.data());
  auto failed = [&ip] {
    BCAM_LOG_ERROR(kUnpack, "failed, ip = %s", ip.c_str());
    return false;
  };
  GigeDescription& d = out.description;
  // Starts from an empty description so that nothing of an earlier reply in the same object
  // remains.
  d = GigeDescription{};
  if (DecodeGigeDescription(body, n, d) < 0) return failed();
  d.ip = ip;
  const int hsize = GigeHeaderSize(d.hsizemode);
  BCAM_LOG_DEBUG(kUnpack, "ip = %s, pdate = %s, model = %s, hwver = %s, fwver = %s, fpgaver = %s, res = %u, hsize = %d",
                 ip.c_str(), d.pdate.c_str(), d.model.c_str(), d.hwver.c_str(), d.fwver.c_str(), d.fpgaver.c_str(),
                 unsigned(d.res.size()), hsize);
  const bool magic = d.trailer[0] == kGigeMagic0 || d.trailer[1] == kGigeMagic1;
  if (!magic && LogErrorOn()) LogPrintf("%s: bad magic", kUnpack);
  const bool shape = !d.res.empty() && d.res.size() <= kGigeMaxResolutions && hsize > 0;
  const bool accepted = magic && shape && !d.model.empty() && !d.para.empty();
  // Lenient mode lets a description through that fails the test, but not one
  // whose resolution count or header size later code cannot hold.
  if (!accepted && !(Lenient() && shape)) return failed();
  if (!fix_camera(d, from, ifindex)) return false;
  out.hsize = hsize;
  // Computed after fix_camera, which may have changed both flag words.
  out.dsize = int(GigePacketSize(d.flags, d.flags2, hsize, mtu));
  out.body = GigeBodyWithoutName(body, n);
  return true;
}

#undef REJECT

}  // namespace bcam
