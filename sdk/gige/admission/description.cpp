// Decoding the camera description of a discovery reply. Every read checks
// the bytes left before it touches them; nothing is read past the datagram.
#include "gige/admission/description.h"

#include <cstdio>

#include "gige/wire/bytes.h"

namespace bcam {

namespace {

// A bounded reader: `ok` turns false at the first read that does not fit,
// and every later read then fails too.
class Cursor {
 public:
  Cursor(const uint8_t* p, size_t left) : p_(p), left_(left) {}

  bool ok() const { return ok_; }
  size_t consumed() const { return consumed_; }
  const uint8_t* at() const { return p_; }
  size_t left() const { return left_; }

  const uint8_t* Take(size_t n) {
    if (!ok_ || n > left_) {
      ok_ = false;
      return nullptr;
    }
    const uint8_t* q = p_;
    p_ += n;
    left_ -= n;
    consumed_ += n;
    return q;
  }
  uint8_t U8() {
    const uint8_t* q = Take(1);
    return q ? q[0] : 0;
  }
  uint16_t U16() {
    const uint8_t* q = Take(2);
    return q ? GigeLoad16(q) : 0;
  }
  uint32_t U32() {
    const uint8_t* q = Take(4);
    return q ? GigeLoad32(q) : 0;
  }
  uint64_t U64() {
    const uint8_t* q = Take(8);
    return q ? GigeLoad64(q) : 0;
  }
  float F32() {
    const uint8_t* q = Take(4);
    return q ? GigeLoadFloat(q) : 0.0f;
  }
  double F64() {
    const uint8_t* q = Take(8);
    return q ? GigeLoadDouble(q) : 0.0;
  }
  // A field decoder of the form int(p, left, out) consumes what it reports.
  template <class Decoder, class... Out>
  void Field(Decoder decode, Out&... out) {
    if (!ok_) return;
    const int n = decode(p_, left_, out...);
    if (n < 0) {
      ok_ = false;
      return;
    }
    Take(size_t(n));
  }

 private:
  const uint8_t* p_;
  size_t left_;
  size_t consumed_ = 0;
  bool ok_ = true;
};

// The LIST frame: nbytes and count, checked against the bytes left. Returns
// the field size (nbytes + 3) or -1; the items start at p + 3.
int ListFrame(const uint8_t* p, size_t left, unsigned& count) {
  if (left < 3) return -1;
  const size_t nbytes = GigeLoad16(p);
  if (nbytes + 3 > left) return -1;
  count = p[2];
  return int(nbytes + 3);
}

// A list of fixed-size items; items past the datagram's end stay zero.
template <class T, size_t Size, class Read>
int DecodeFixedList(const uint8_t* p, size_t left, std::vector<T>& out, Read read) {
  unsigned count = 0;
  const int size = ListFrame(p, left, count);
  if (size < 0) return -1;
  out.assign(count, T{});
  const uint8_t* items = p + 3;
  const size_t room = left - 3;
  for (unsigned i = 0; i < count && size_t(i + 1) * Size <= room; ++i) out[i] = read(items + size_t(i) * Size);
  return size;
}

// A list of variable-size items decoded in turn; a failing item and the ones
// after it stay empty.
template <class T, class Decode>
int DecodeVariableList(const uint8_t* p, size_t left, std::vector<T>& out, Decode decode) {
  unsigned count = 0;
  const int size = ListFrame(p, left, count);
  if (size < 0) return -1;
  out.assign(count, T{});
  const uint8_t* q = p + 3;
  size_t room = left - 3;
  for (unsigned i = 0; i < count; ++i) {
    const int n = decode(q, room, out[i]);
    if (n < 0) {
      out[i] = T{};
      break;
    }
    q += n;
    room -= size_t(n);
  }
  return size;
}

GigeFrameInfoEntry ReadFrameInfo(const uint8_t* q) {
  return GigeFrameInfoEntry{GigeLoad16(q), int16_t(GigeLoad16(q + 2))};
}

GigeParaDesc ReadPara(const uint8_t* q) {
  return GigeParaDesc{GigeLoad32(q), int32_t(GigeLoad32(q + 4)), int32_t(GigeLoad32(q + 8)),
                      int32_t(GigeLoad32(q + 12))};
}

int DecodeFrameInfoList(const uint8_t* p, size_t left, std::vector<GigeFrameInfoEntry>& out) {
  return DecodeFixedList<GigeFrameInfoEntry, 4>(p, left, out, ReadFrameInfo);
}

int DecodeParaList(const uint8_t* p, size_t left, std::vector<GigeParaDesc>& out) {
  return DecodeFixedList<GigeParaDesc, 16>(p, left, out, ReadPara);
}

int DecodeModeList(const uint8_t* p, size_t left, std::vector<GigeModeDesc>& out) {
  return DecodeVariableList(p, left, out, DecodeGigeMode);
}

// An ADDR16 block as dotted text; empty when all 16 bytes are zero.
std::string Addr16Text(const uint8_t* block) {
  for (int i = 0; i < 16; ++i)
    if (block[i] != 0) return GigeDottedIp(block);
  return std::string();
}

// The identity fields at the start of the body.
void ReadIdentity(Cursor& c, GigeIdentity& id) {
  id.version = c.U8();
  c.Field(DecodeGigeStr, id.sid);
  c.Field(DecodeGigeStr, id.sn);
  c.Field(DecodeGigeStr, id.name);
  c.Field(DecodeGigeStr, id.pdate);
  if (const uint8_t* mac = c.Take(6)) std::copy(mac, mac + 6, id.mac.begin());
}

}  // namespace

const GigeParaDesc* GigeDescription::FindPara(uint32_t id) const {
  for (const GigeParaDesc& p : para)
    if (p.id == id) return &p;
  return nullptr;
}

std::string GigeDottedIp(const uint8_t* a) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
  return text;
}

int DecodeGigeStr(const uint8_t* p, size_t left, std::string& out) {
  if (left < 2) return -1;
  const size_t cap = p[0];
  const size_t len = p[1];
  if (cap + 2 > left) return -1;
  if (len == 0xff) {
    if (cap > 0 && p[2] != 0xff) return -1;
    out.clear();
  } else if (len <= cap) {
    out.assign(reinterpret_cast<const char*>(p + 2), len);
  } else {
    return -1;
  }
  return int(cap + 2);
}

int DecodeGigeListU8(const uint8_t* p, size_t left, std::vector<uint8_t>& out) {
  return DecodeFixedList<uint8_t, 1>(p, left, out, [](const uint8_t* q) { return q[0]; });
}

int DecodeGigeListU16(const uint8_t* p, size_t left, std::vector<uint16_t>& out) {
  return DecodeFixedList<uint16_t, 2>(p, left, out, GigeLoad16);
}

int DecodeGigeListU32(const uint8_t* p, size_t left, std::vector<uint32_t>& out) {
  return DecodeFixedList<uint32_t, 4>(p, left, out, GigeLoad32);
}

int DecodeGigeMode(const uint8_t* p, size_t left, GigeModeDesc& out) {
  Cursor c(p, left);
  c.Field(DecodeGigeStr, out.name);
  c.Field(DecodeGigeListU32, out.hmin);
  c.Field(DecodeGigeListU32, out.maxfps);
  return c.ok() ? int(c.consumed()) : -1;
}

int DecodeGigeRes(const uint8_t* p, size_t left, uint8_t version, GigeResDesc& out) {
  Cursor c(p, left);
  out.width = c.U32();
  out.height = c.U32();
  out.maxframerate = c.U32();
  out.num = c.U32();
  out.den = c.U32();
  if (version < 5) {
    const uint32_t h0 = c.U32();
    const uint32_t h1 = c.U32();
    out.hmin = {h0, h1};
  } else {
    c.Field(DecodeGigeListU32, out.hmin);
    c.Field(DecodeModeList, out.modes);
  }
  out.lines = c.U32();
  out.linelen = c.U32();
  c.Field(DecodeGigeListU32, out.resaux);
  if (version >= 2) c.Field(DecodeGigeListU8, out.resfmts);
  return c.ok() ? int(c.consumed()) : -1;
}

int DecodeGigeResList(const uint8_t* p, size_t left, uint8_t version, std::vector<GigeResDesc>& out) {
  return DecodeVariableList(p, left, out, [version](const uint8_t* q, size_t room, GigeResDesc& r) {
    return DecodeGigeRes(q, room, version, r);
  });
}

int DecodeGigeIdentity(const uint8_t* body, size_t n, GigeIdentity& out) {
  Cursor c(body, n);
  ReadIdentity(c, out);
  return c.ok() ? int(c.consumed()) : -1;
}

std::vector<uint8_t> GigeBodyWithoutName(const uint8_t* body, size_t n) {
  Cursor c(body, n);
  GigeIdentity id;
  id.version = c.U8();
  c.Field(DecodeGigeStr, id.sid);
  c.Field(DecodeGigeStr, id.sn);
  const size_t nameStart = c.consumed();
  c.Field(DecodeGigeStr, id.name);
  const size_t nameEnd = c.consumed();
  if (!c.ok()) return {};
  std::vector<uint8_t> out(body, body + nameStart);
  out.insert(out.end(), body + nameEnd, body + n);
  return out;
}

int DecodeGigeDescription(const uint8_t* body, size_t n, GigeDescription& d) {
  Cursor c(body, n);
  ReadIdentity(c, d);
  if (!c.ok() || d.version < 1 || d.version > 127) return -1;
  d.ipcfg = c.U8();
  c.Take(16);  // ipblock1: the sender's address stands for it
  if (const uint8_t* b = c.Take(16)) d.ipblock2 = Addr16Text(b);
  if (const uint8_t* b = c.Take(16)) d.ipblock3 = Addr16Text(b);
  d.flags = c.U64();
  d.flags2 = c.U32();
  d.xpixsz = c.F32();
  d.ypixsz = c.F32();
  d.ioctrol = c.U8();
  d.bayer = c.U8();
  d.hsizemode = c.U8();
  d.defres = c.U8();
  d.deffmt = c.U8();
  d.aux1 = c.U16();
  d.aux2 = c.U16();
  d.aux3 = c.U16();
  for (double& m : d.ccm) m = c.F64();
  d.ctrlport = c.U16();
  d.streamport = c.U16();
  c.Field(DecodeGigeListU32, d.flashzones);
  d.flashblock = c.U32();
  d.eepromsize = c.U32();
  c.Field(DecodeGigeStr, d.model);
  c.Field(DecodeGigeStr, d.oem);
  c.Field(DecodeGigeStr, d.fwver);
  c.Field(DecodeGigeStr, d.hwver);
  c.Field(DecodeGigeStr, d.fpgaver);
  for (uint16_t& f : d.roifactor) f = c.U16();
  for (uint16_t& m : d.roimin) m = c.U16();
  c.Field(DecodeGigeListU16, d.ispoffset);
  d.vminmargin = c.U32();
  d.sensorclock = c.U32();
  d.vminmax = c.U32();
  d.aux4 = c.U32();
  d.aux5 = c.U32();
  d.aux6 = c.U32();
  d.extrabytes = c.U32();
  d.aux7 = c.U32();
  d.tsclock = c.F64();
  c.Field(DecodeFrameInfoList, d.frameinfo);
  const uint8_t version = d.version;
  c.Field([version](const uint8_t* p, size_t left,
                    std::vector<GigeResDesc>& out) { return DecodeGigeResList(p, left, version, out); },
          d.res);
  c.Field(DecodeParaList, d.para);
  if (version >= 2) {
    c.Field(DecodeGigeListU16, d.auxlist1);
    c.Field(DecodeGigeStr, d.mcuver);
  }
  if (version == 3 && c.ok()) {
    // Optional at version 3: a missing or malformed list is skipped.
    const int n3 = DecodeGigeListU8(c.at(), c.left(), d.pixfmts);
    if (n3 >= 0)
      c.Take(size_t(n3));
    else
      d.pixfmts.clear();
  } else if (version > 3) {
    c.Field(DecodeGigeListU8, d.pixfmts);
  }
  if (version >= 4) c.Field(DecodeGigeListU8, d.auxlist2);
  if (version >= 5) c.Field(DecodeGigeListU32, d.auxlist3);
  if (const uint8_t* t = c.Take(2)) {
    d.trailer[0] = t[0];
    d.trailer[1] = t[1];
  }
  return c.ok() ? int(c.consumed()) : -1;
}

}  // namespace bcam
