// Decoding the camera description of a discovery reply: what the simulated
// camera's own encoder wrote comes back field by field, for every version,
// and malformed encodings are refused without reading past the datagram.
#include <gtest/gtest.h>

#include <vector>

#include "gige/admission/description.h"
#include "peers/gige_sim/sim_description.h"

namespace bcam {
namespace {

using gigesim::SimCameraProfile;
using Bytes = std::vector<uint8_t>;

// Encodes profiles with the simulated camera's encoder, decodes the bytes and compares the two,
// while hand-written byte arrays cover the edge cases of single fields. The decoders return the
// number of bytes consumed, or -1 when they refuse the input, and both results are checked
// throughout. RichProfile fills fields with distinct values, and ExpectDecodedAs knows which
// fields a version carries, so one comparison serves versions 1 to 5. An absent text and an empty
// one both decode to an empty string, which is why profile texts pass through a helper before they
// are compared.
std::string Text(const gigesim::SimText& t) { return t.absent ? std::string() : t.text; }

// Sixteen zero bytes stand for no address and are expected as an empty string. One byte other than
// zero is enough to have the block formatted, as with {10, 0, 0, 254}.
std::string Dotted16(const std::array<uint8_t, 16>& b) {
  for (uint8_t x : b)
    if (x != 0) return GigeDottedIp(b.data());
  return std::string();
}

// The expected side depends on p.version: a field that the version does not carry must come back
// empty, even though the profile has a value for it.
void ExpectDecodedAs(const GigeDescription& d, const SimCameraProfile& p) {
  EXPECT_EQ(d.version, p.version);
  EXPECT_EQ(d.sid, Text(p.sid));
  EXPECT_EQ(d.sn, Text(p.sn));
  EXPECT_EQ(d.name, Text(p.name));
  EXPECT_EQ(d.pdate, Text(p.pdate));
  EXPECT_EQ(d.mac, p.mac);
  EXPECT_EQ(d.ipcfg, p.ipcfg);
  EXPECT_EQ(d.ipblock2, Dotted16(p.ipblock2));
  EXPECT_EQ(d.ipblock3, Dotted16(p.ipblock3));
  EXPECT_EQ(d.flags, p.flags);
  EXPECT_EQ(d.flags2, p.flags2);
  EXPECT_EQ(d.xpixsz, p.xpixsz);
  EXPECT_EQ(d.ypixsz, p.ypixsz);
  EXPECT_EQ(d.ioctrol, p.ioctrol);
  EXPECT_EQ(d.bayer, p.bayer);
  EXPECT_EQ(d.hsizemode, p.hsizemode);
  EXPECT_EQ(d.defres, p.defres);
  EXPECT_EQ(d.deffmt, p.deffmt);
  EXPECT_EQ(d.aux1, p.aux1);
  EXPECT_EQ(d.aux2, p.aux2);
  EXPECT_EQ(d.aux3, p.aux3);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(d.ccm[i], p.ccm[i]);
  EXPECT_EQ(d.ctrlport, p.ctrlport);
  EXPECT_EQ(d.streamport, p.streamport);
  EXPECT_EQ(d.flashzones, p.flashzones);
  EXPECT_EQ(d.flashblock, p.flashblock);
  EXPECT_EQ(d.eepromsize, p.eepromsize);
  EXPECT_EQ(d.model, Text(p.model));
  EXPECT_EQ(d.oem, Text(p.oem));
  EXPECT_EQ(d.fwver, Text(p.fwver));
  EXPECT_EQ(d.hwver, Text(p.hwver));
  EXPECT_EQ(d.fpgaver, Text(p.fpgaver));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.roifactor[i], p.roifactor[i]);
  EXPECT_EQ(d.roimin[0], p.roimin[0]);
  EXPECT_EQ(d.roimin[1], p.roimin[1]);
  EXPECT_EQ(d.ispoffset, p.ispoffset);
  EXPECT_EQ(d.vminmargin, p.vminmargin);
  EXPECT_EQ(d.sensorclock, p.sensorclock);
  EXPECT_EQ(d.vminmax, p.vminmax);
  EXPECT_EQ(d.aux4, p.aux4);
  EXPECT_EQ(d.aux5, p.aux5);
  EXPECT_EQ(d.aux6, p.aux6);
  EXPECT_EQ(d.extrabytes, p.extrabytes);
  EXPECT_EQ(d.aux7, p.aux7);
  EXPECT_EQ(d.tsclock, p.tsclock);
  // The sizes are asserted before the loop because it indexes both lists by the profile's length.
  // A failed ASSERT leaves this helper but not the test that called it.
  ASSERT_EQ(d.frameinfo.size(), p.frameinfo.size());
  for (size_t i = 0; i < p.frameinfo.size(); ++i) {
    EXPECT_EQ(d.frameinfo[i].id, p.frameinfo[i].id);
    EXPECT_EQ(d.frameinfo[i].offset, p.frameinfo[i].offset);
  }
  ASSERT_EQ(d.res.size(), p.res.size());
  for (size_t i = 0; i < p.res.size(); ++i) {
    const auto& a = d.res[i];
    const auto& b = p.res[i];
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.maxframerate, b.maxframerate);
    EXPECT_EQ(a.num, b.num);
    EXPECT_EQ(a.den, b.den);
    std::vector<uint32_t> hmin = b.hmin;
    // Below version 5 a resolution carries exactly two hmin values: a profile with three is
    // expected cut to its first two, and one with a single value gets a zero added.
    if (p.version < 5) hmin.resize(2, 0);
    EXPECT_EQ(a.hmin, hmin);
    // Modes exist from version 5 on; for older versions the decoded list must be empty, and the
    // loop below then does nothing.
    ASSERT_EQ(a.modes.size(), p.version >= 5 ? b.modes.size() : 0u);
    for (size_t m = 0; m < a.modes.size(); ++m) {
      EXPECT_EQ(a.modes[m].name, Text(b.modes[m].name));
      EXPECT_EQ(a.modes[m].hmin, b.modes[m].hmin);
      EXPECT_EQ(a.modes[m].maxfps, b.modes[m].maxfps);
    }
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.linelen, b.linelen);
    EXPECT_EQ(a.resaux, b.resaux);
    EXPECT_EQ(a.resfmts, p.version >= 2 ? b.resfmts : std::vector<uint8_t>());
  }
  ASSERT_EQ(d.para.size(), p.para.size());
  for (size_t i = 0; i < p.para.size(); ++i) {
    EXPECT_EQ(d.para[i].id, p.para[i].id);
    EXPECT_EQ(d.para[i].min, p.para[i].min);
    EXPECT_EQ(d.para[i].max, p.para[i].max);
    EXPECT_EQ(d.para[i].def, p.para[i].def);
  }
  // From here the lists are gated by version: auxlist1 and mcuver from 2, pixfmts from 3, auxlist2
  // from 4 and auxlist3 from 5. The trailer after them is expected in all versions.
  EXPECT_EQ(d.auxlist1, p.version >= 2 ? p.auxlist1 : std::vector<uint16_t>());
  EXPECT_EQ(d.mcuver, p.version >= 2 ? Text(p.mcuver) : std::string());
  EXPECT_EQ(d.pixfmts, p.version >= 3 ? p.pixfmts : std::vector<uint8_t>());
  EXPECT_EQ(d.auxlist2, p.version >= 4 ? p.auxlist2 : std::vector<uint8_t>());
  EXPECT_EQ(d.auxlist3, p.version >= 5 ? p.auxlist3 : std::vector<uint32_t>());
  EXPECT_EQ(d.trailer[0], p.trailer[0]);
  EXPECT_EQ(d.trailer[1], p.trailer[1]);
}

// Starts from the mono camera and gives many fields values of their own, so that a field skipped
// or read from the wrong place shows up as a difference.
SimCameraProfile RichProfile(uint8_t version) {
  SimCameraProfile p = gigesim::SimMonoCamera();
  p.version = version;
  p.ipblock2 = {255, 255, 255, 0};
  p.ipblock3 = {10, 0, 0, 254};
  p.flags2 = 0x301;
  p.ispoffset = {1, 2, 3, 4};
  p.pixfmts = {14, 4};
  p.vminmargin = 3;
  p.sensorclock = 74250000;
  p.vminmax = 0xfffff;
  p.oem = "OEM-7";
  p.name = "left";
  // 12.5 has an exact binary form, so comparing it with EXPECT_EQ involves no rounding.
  p.tsclock = 12.5;
  // The default -3 lies below the minimum 0: it checks that the sign survives, and that decoding
  // passes the value on without testing it against the range.
  p.para.push_back({4124, 0, 100, -3});
  return p;
}

TEST(GigeDescription, EveryVersionDecodesToWhatTheCameraEncoded) {
  for (uint8_t version = 1; version <= 5; ++version) {
    SCOPED_TRACE(int(version));
    const SimCameraProfile p = RichProfile(version);
    const Bytes body = gigesim::EncodeDescriptionBody(p);
    // Declared inside the loop, so nothing decoded for one version can hide a field missed in the
    // next.
    GigeDescription d;
    // The return value must equal the whole body, which shows that no bytes were left over at the
    // end.
    ASSERT_EQ(DecodeGigeDescription(body.data(), body.size(), d), int(body.size()));
    ExpectDecodedAs(d, p);
  }
}

TEST(GigeDescription, IdentityPartAlone) {
  const SimCameraProfile p = RichProfile(5);
  const Bytes body = gigesim::EncodeDescriptionBody(p);
  GigeIdentity id;
  const int n = DecodeGigeIdentity(body.data(), body.size(), id);
  // A text takes two bytes more than its capacity. After the version byte, "sim-mono" takes 8 + 2,
  // "SIM0002" 7 + 2 and "left" 4 + 2; the last 10 and 6 bring the total to 42.
  EXPECT_EQ(n, 1 + 10 + 9 + 6 + 10 + 6);
  EXPECT_EQ(id.version, 5);
  EXPECT_EQ(id.sid, "sim-mono");
  EXPECT_EQ(id.sn, "SIM0002");
  EXPECT_EQ(id.name, "left");
  EXPECT_EQ(id.mac, p.mac);
  // With 41 of the 42 bytes the identity is refused as a whole.
  EXPECT_EQ(DecodeGigeIdentity(body.data(), size_t(n - 1), id), -1);
}

TEST(GigeDescription, TextFields) {
  // Starts out non-empty, so the empty result below proves that an absent text clears the string.
  std::string out = "x";
  // Capacity 5, then 0xff in place of the length, then a second 0xff as the mark in the first
  // capacity byte. The field still takes 2 + 5 = 7 bytes.
  const Bytes absent = {5, 0xff, 0xff, 1, 2, 3, 4};
  EXPECT_EQ(DecodeGigeStr(absent.data(), absent.size(), out), 7);
  EXPECT_EQ(out, "");
  // The same field without the second 0xff: a length of 255 is then neither a mark nor within the
  // capacity.
  const Bytes absentNoMark = {5, 0xff, 0x00, 1, 2, 3, 4};
  EXPECT_EQ(DecodeGigeStr(absentNoMark.data(), absentNoMark.size(), out), -1);
  // With capacity 0 there is no room for the second mark, so the length byte alone is enough and
  // two bytes are consumed.
  const Bytes absentEmpty = {0, 0xff};
  EXPECT_EQ(DecodeGigeStr(absentEmpty.data(), absentEmpty.size(), out), 2);
  // Length 6 exceeds capacity 5.
  const Bytes tooLong = {5, 6, 'a', 'b', 'c', 'd', 'e'};
  EXPECT_EQ(DecodeGigeStr(tooLong.data(), tooLong.size(), out), -1);
  const Bytes shortText = {5, 2, 'h', 'i', 'x', 'y', 'z'};
  // Consumes the whole capacity (7 bytes, not 4), since the next field starts after the unused
  // part; x, y and z are ignored.
  EXPECT_EQ(DecodeGigeStr(shortText.data(), shortText.size(), out), 7);
  EXPECT_EQ(out, "hi");
  EXPECT_EQ(DecodeGigeStr(shortText.data(), 6, out), -1);  // capacity past the datagram
  EXPECT_EQ(DecodeGigeStr(shortText.data(), 1, out), -1);
}

TEST(GigeDescription, ListItemsPastTheDatagramStayZero) {
  // nbytes 4, count 3: three uint32 items from the byte after count; the
  // datagram ends 2 bytes after the field.
  Bytes d = {4, 0, 3, 0x11, 0, 0, 0, 0x22, 0, 0, 0, 0x33, 0};
  std::vector<uint32_t> items;
  // The return value follows nbytes (3 + 4 = 7), while the items follow count. They start at
  // offsets 3, 7 and 11, and the third would need bytes 11 to 14 of a 13-byte datagram, so it
  // stays 0.
  EXPECT_EQ(DecodeGigeListU32(d.data(), d.size(), items), 7);
  EXPECT_EQ(items, (std::vector<uint32_t>{0x11, 0x22, 0}));
  d.resize(6);
  EXPECT_EQ(DecodeGigeListU32(d.data(), d.size(), items), -1);  // nbytes + 3 do not fit
  // Two bytes hold nbytes but no count, so even an empty list is refused.
  const Bytes frame = {0, 0};
  EXPECT_EQ(DecodeGigeListU32(frame.data(), frame.size(), items), -1);
}

// One encoded RES item of the simulated camera (the bytes its encoder adds
// for one more resolution).
Bytes OneResolutionItem(const SimCameraProfile& p, size_t index) {
  // The two profiles differ in one resolution alone, so the difference between the encoded sizes
  // is the length of that item.
  SimCameraProfile with = p, without = p;
  with.res = {p.res[index]};
  without.res.clear();
  const Bytes a = gigesim::EncodeDescriptionBody(with);
  const Bytes b = gigesim::EncodeDescriptionBody(without);
  size_t i = 0;
  while (a[i] == b[i]) ++i;  // the RES list's nbytes differ first
  // i stands on the low byte of nbytes; adding 3 skips its two bytes and the count. This relies on
  // an item length whose low byte is not 0, as the search would otherwise stop one byte later.
  return Bytes(a.begin() + ptrdiff_t(i + 3), a.begin() + ptrdiff_t(i + 3 + (a.size() - b.size())));
}

TEST(GigeDescription, AFailingResolutionAndTheOnesAfterItStayEmpty) {
  const SimCameraProfile p = RichProfile(5);
  const Bytes item = OneResolutionItem(p, 1);
  GigeResDesc r;
  EXPECT_EQ(DecodeGigeRes(item.data(), item.size(), 5, r), int(item.size()));
  EXPECT_EQ(r.width, 320u);
  EXPECT_EQ(DecodeGigeRes(item.data(), item.size() - 1, 5, r), -1);

  // nbytes covers one item, count says three; the datagram ends inside the
  // second.
  Bytes list = {uint8_t(item.size()), uint8_t(item.size() >> 8), 3};
  list.insert(list.end(), item.begin(), item.end());
  // The second copy lacks its last five bytes, and nothing at all is there for the third.
  list.insert(list.end(), item.begin(), item.end() - 5);
  std::vector<GigeResDesc> out;
  // The consumed size again comes from nbytes, one item plus the 3 header bytes, although count
  // announces three items.
  EXPECT_EQ(DecodeGigeResList(list.data(), list.size(), 5, out), int(item.size() + 3));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].width, 320u);
  EXPECT_EQ(out[0].hmin, p.res[1].hmin);
  // The cut item is left wholly empty rather than half filled, and the one after it is empty as
  // well.
  EXPECT_EQ(out[1].width, 0u);
  EXPECT_TRUE(out[1].hmin.empty());
  EXPECT_EQ(out[2].width, 0u);
}

TEST(GigeDescription, VersionThreeMayLeaveOutItsPixelFormats) {
  SimCameraProfile p = RichProfile(3);
  p.omitPixfmts = true;
  const Bytes body = gigesim::EncodeDescriptionBody(p);
  GigeDescription d;
  EXPECT_EQ(DecodeGigeDescription(body.data(), body.size(), d), int(body.size()));
  EXPECT_TRUE(d.pixfmts.empty());
  // The fields on both sides of the gap are checked: the decoder must not take the trailer's bytes
  // for the missing pixel formats.
  EXPECT_EQ(d.mcuver, "m1");
  EXPECT_EQ(d.trailer[0], 'X');

  p.version = 4;  // the same bytes claiming version 4: pixfmts is not optional there
  Bytes v4 = body;
  // Changing the version byte alone keeps the layout the same, so the refusal comes from the rule
  // of version 4 and not from other content.
  v4[0] = 4;
  EXPECT_EQ(DecodeGigeDescription(v4.data(), v4.size(), d), -1);
}

TEST(GigeDescription, MalformedBodiesAreRefusedWhereverTheyEnd) {
  const Bytes body = gigesim::EncodeDescriptionBody(RichProfile(5));
  GigeDescription d;
  // Every proper prefix fails; none reads past its end (ASan would tell).
  for (size_t n = 0; n < body.size(); ++n) {
    // Copied into a vector of exactly n bytes, so that a read past the end leaves the allocation;
    // a shorter length over the full body would hide it.
    Bytes cut(body.begin(), body.begin() + ptrdiff_t(n));
    EXPECT_EQ(DecodeGigeDescription(cut.data(), cut.size(), d), -1) << n;
  }
  // Versions just below and far above the supported 1 to 5, on a body that is otherwise valid.
  for (uint8_t version : {0, 128, 255}) {
    Bytes b = body;
    b[0] = version;
    EXPECT_EQ(DecodeGigeDescription(b.data(), b.size(), d), -1) << int(version);
  }
}

}  // namespace
}  // namespace bcam
