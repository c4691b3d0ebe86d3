// Encoding of the simulated camera's description.
#include "peers/gige_sim/sim_description.h"

#include "peers/gige_sim/sim_bytes.h"

namespace bcam::gigesim {

namespace {

// Turns a camera profile into the bytes of its discovery reply. EncodeDiscoveryReply puts a
// four-byte prefix before the body, and EncodeDescriptionBody appends the fields to one
// ByteWriter, which the small helpers for texts, lists and resolutions share. Nothing in the
// output names a field, so a reader finds each one only by the order of the writes and the sizes
// of those before it. The version decides which lists are written at all.
void Str(ByteWriter& w, const SimText& t) {
  // A negative cap means the field is as wide as its text, so "" becomes two zero bytes. With cap
  // 8, "SIM0001" goes out as 8, 7, the seven characters and one zero.
  const size_t cap = t.cap >= 0 ? size_t(t.cap) : t.text.size();
  w.U8(uint32_t(cap));
  // An absent text still fills its cap: with cap 4 the bytes are 04 ff ff 00 00 00, as long as a
  // present text of that cap.
  if (t.absent) {
    w.U8(0xff);
    if (cap > 0) {
      w.U8(0xff);
      w.Zeros(cap - 1);
    }
    return;
  }
  w.U8(uint32_t(t.text.size()));
  const size_t n = t.text.size() < cap ? t.text.size() : cap;
  w.Raw(t.text.data(), n);
  w.Zeros(cap - n);
}

// LIST frame: nbytes, count, then the items written by `items`.
template <class Items>
void List(ByteWriter& w, size_t count, Items items) {
  // The byte count is known only after the items are written, so its place is kept as an offset
  // and patched later. Lists can therefore nest, as the modes inside a resolution do.
  const size_t at = w.size();
  w.U16(0);
  w.U8(uint32_t(count));
  // Measured after the count byte, which nbytes thus leaves out: five 16-bit items give nbytes 10,
  // count 5.
  const size_t start = w.size();
  items();
  w.Patch16(at, uint32_t(w.size() - start));
}

void ListU8(ByteWriter& w, const std::vector<uint8_t>& v) {
  List(w, v.size(), [&] {
    for (uint8_t x : v) w.U8(x);
  });
}
void ListU16(ByteWriter& w, const std::vector<uint16_t>& v) {
  List(w, v.size(), [&] {
    for (uint16_t x : v) w.U16(x);
  });
}
void ListU32(ByteWriter& w, const std::vector<uint32_t>& v) {
  List(w, v.size(), [&] {
    for (uint32_t x : v) w.U32(x);
  });
}

void Resolution(ByteWriter& w, const SimResolution& r, uint8_t version) {
  w.U32(r.width);
  w.U32(r.height);
  w.U32(r.maxframerate);
  w.U32(r.num);
  w.U32(r.den);
  // The old layout has two bare values with no list frame, so missing ones become 0 and extra ones
  // are dropped: {100} is sent as 100, 0.
  if (version < 5) {
    w.U32(r.hmin.size() > 0 ? r.hmin[0] : 0);
    w.U32(r.hmin.size() > 1 ? r.hmin[1] : 0);
  } else {
    ListU32(w, r.hmin);
    List(w, r.modes.size(), [&] {
      for (const SimMode& m : r.modes) {
        Str(w, m.name);
        ListU32(w, m.hmin);
        ListU32(w, m.maxfps);
      }
    });
  }
  w.U32(r.lines);
  w.U32(r.linelen);
  ListU32(w, r.resaux);
  if (version >= 2) ListU8(w, r.resfmts);
}

}  // namespace

std::vector<uint8_t> EncodeDescriptionBody(const SimCameraProfile& p) {
  ByteWriter w;
  w.U8(p.version);
  Str(w, p.sid);
  Str(w, p.sn);
  Str(w, p.name);
  Str(w, p.pdate);
  w.Raw(p.mac.data(), 6);
  w.U8(p.ipcfg);
  w.Raw(p.ipblock1.data(), 16);
  w.Raw(p.ipblock2.data(), 16);
  w.Raw(p.ipblock3.data(), 16);
  w.U64(p.flags);
  w.U32(p.flags2);
  w.F32(p.xpixsz);
  w.F32(p.ypixsz);
  w.U8(p.ioctrol);
  w.U8(p.bayer);
  w.U8(p.hsizemode);
  w.U8(p.defres);
  w.U8(p.deffmt);
  w.U16(p.aux1);
  w.U16(p.aux2);
  w.U16(p.aux3);
  for (double m : p.ccm) w.F64(m);
  w.U16(p.ctrlport);
  w.U16(p.streamport);
  ListU32(w, p.flashzones);
  w.U32(p.flashblock);
  w.U32(p.eepromsize);
  Str(w, p.model);
  Str(w, p.oem);
  Str(w, p.fwver);
  Str(w, p.hwver);
  Str(w, p.fpgaver);
  for (uint16_t f : p.roifactor) w.U16(f);
  for (uint16_t m : p.roimin) w.U16(m);
  ListU16(w, p.ispoffset);
  w.U32(p.vminmargin);
  w.U32(p.sensorclock);
  w.U32(p.vminmax);
  w.U32(p.aux4);
  w.U32(p.aux5);
  w.U32(p.aux6);
  w.U32(p.extrabytes);
  w.U32(p.aux7);
  w.F64(p.tsclock);
  List(w, p.frameinfo.size(), [&] {
    for (const SimFrameInfo& f : p.frameinfo) {
      w.U16(f.id);
      // The signed offset travels as its 16-bit two's complement pattern, so -1 is sent as 0xffff.
      w.U16(uint16_t(f.offset));
    }
  });
  List(w, p.res.size(), [&] {
    for (const SimResolution& r : p.res) Resolution(w, r, p.version);
  });
  List(w, p.para.size(), [&] {
    for (const SimPara& a : p.para) {
      w.U32(a.id);
      w.U32(uint32_t(a.min));
      w.U32(uint32_t(a.max));
      w.U32(uint32_t(a.def));
    }
  });
  if (p.version >= 2) {
    ListU16(w, p.auxlist1);
    Str(w, p.mcuver);
  }
  // Only version 3 may leave this list out. From version 4 on another list follows it, so it is
  // written even when empty to keep its place.
  if (p.version >= 3 && !(p.version == 3 && p.omitPixfmts)) ListU8(w, p.pixfmts);
  if (p.version >= 4) ListU8(w, p.auxlist2);
  if (p.version >= 5) ListU32(w, p.auxlist3);
  w.U8(p.trailer[0]);
  w.U8(p.trailer[1]);
  // A member is not moved implicitly on return; without std::move the whole buffer would be
  // copied.
  return std::move(w.bytes);
}

std::vector<uint8_t> EncodeDiscoveryReply(const SimCameraProfile& p) {
  std::vector<uint8_t> d = {'X', 'W', 0, 'B'};
  const std::vector<uint8_t> body = EncodeDescriptionBody(p);
  d.insert(d.end(), body.begin(), body.end());
  return d;
}

}  // namespace bcam::gigesim
