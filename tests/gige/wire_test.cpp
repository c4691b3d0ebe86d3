// The datagrams of the GigE control protocol as they go on the wire, and the
// reading of what cameras send.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "gige/wire/stream_wire.h"
#include "gige/wire/wire.h"

namespace bcam {
namespace {

using Bytes = std::vector<uint8_t>;

// The copy runs to WireLength() and not to d.length, so the padding is compared too: a 4-byte
// packet comes back as 30 bytes.
Bytes OnWire(const GigeDatagram& d) { return Bytes(d.data(), d.data() + d.WireLength()); }

// Little-endian, put together byte by byte so the result does not depend on the host's byte order
// or alignment. Nothing checks the range: at + 3 must lie inside b.
uint32_t At32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// An empty tail passes as well, as when a 1280-byte payload at offset 20 fills a 1300-byte body.
// The callers therefore check the size separately.
bool ZeroFrom(const Bytes& b, size_t from) {
  for (size_t i = from; i < b.size(); ++i)
    if (b[i] != 0) return false;
  return true;
}

// One GigeDatagram is built three times over, so a byte left by an earlier build would show up in
// the later comparisons.
TEST(GigeWire, ShortPacketsGoOutAsThirtyBytes) {
  GigeDatagram d;
  BuildGigeShort(7, GIGE_TYPE_OPEN, d);
  Bytes expect(30, 0);
  expect[0] = 'X';
  expect[1] = 'W';
  expect[2] = 7;
  expect[3] = 'O';
  EXPECT_EQ(d.length, 4u);
  EXPECT_EQ(OnWire(d), expect);

  BuildGigeDiscovery(d);
  expect[2] = 0;
  expect[3] = 'B';
  EXPECT_EQ(OnWire(d), expect);

  // The keepalive has the layout of a put: type 'P', a sequence number of 0 at offset 4 and para
  // 62 at offset 8, which makes 12 bytes before padding.
  BuildGigeKeepalive(9, d);
  expect[2] = 9;
  expect[3] = 'P';
  expect[8] = 62;
  EXPECT_EQ(d.length, 12u);
  EXPECT_EQ(OnWire(d), expect);
}

TEST(GigeWire, EventAcknowledgementCopiesTheFirstTwelveBytes) {
  Bytes event = {'X', 'W', 3, 'E', 0x44, 0x33, 0x22, 0x11, 0x81, 0, 0, 0};
  // The filler is nonzero, so copying more than 12 bytes of the event would break the zero padding
  // expected from byte 12 on.
  event.resize(40, 0xee);
  GigeDatagram d;
  BuildGigeEventAck(event.data(), d);
  Bytes expect(event.begin(), event.begin() + 12);
  expect[3] = 'A';
  expect.resize(30, 0);
  EXPECT_EQ(OnWire(d), expect);
}

// One command and the body it must get. sentType may differ from type, length is the size before
// padding to 30, and payloadAt is 0 in the rows that carry values only.
struct BodyCase {
  const char* what;
  uint8_t type;
  uint32_t para;
  int32_t val[4];
  size_t payload;
  uint8_t sentType;
  uint32_t length;
  size_t payloadAt;
};

// The lengths follow from the layouts: 1300 is 21 + 1279 or 20 + 1280 and stays fixed however
// short the payload is, 1040 is 16 + 1024, and 28 is a 12-byte header with four 4-byte values.
// Only the ordinary payload bodies shrink to fit, as 12 + 100 or 14 + 100.
TEST(GigeWire, CommandBodiesFollowTheirPara) {
  const BodyCase cases[] = {
      {"put 2 with a text", 'P', 2, {7, 8, 0, 0}, 3, 'P', 1300, 21},
      {"put 58", 'P', 58, {1, 2, 0, 0}, 200, 'P', 1300, 21},
      {"put 16392", 'P', 16392, {5, 6, 0, 0}, 5, 'P', 1300, 20},
      {"put 16401", 'P', 16401, {5, 6, 0, 0}, 1280, 'P', 1300, 20},
      {"get of para 5 goes as a put", 'G', 5, {3, 0, 0, 0}, 9, 'P', 1040, 16},
      {"0x4005 family", 'G', 0x4005 | (2u << 16), {1, 2, 0, 0}, 1024, 'P', 1044, 20},
      {"get 2 is an ordinary get", 'G', 2, {1, 2, 3, 4}, 0, 'G', 28, 0},
      {"values only", 'P', 11, {-1, 2, 3, 4}, 0, 'P', 28, 0},
      {"payload, value 1 zero", 'P', 57, {0, 0, 0, 0}, 100, 'P', 112, 12},
      {"payload, value 1 set", 'P', 57, {0x103, 0x204, 0, 0}, 100, 'P', 114, 14},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes payload(c.payload);
    // Counting up from 1 makes a payload shifted by a byte compare unequal; past 255 the values
    // wrap to 0.
    std::iota(payload.begin(), payload.end(), uint8_t(1));
    GigeCommandFields cmd;
    cmd.type = c.type;
    cmd.session = 5;
    cmd.seq = 0x01020304;
    cmd.para = c.para;
    std::copy(c.val, c.val + 4, cmd.val);
    cmd.payload = payload.empty() ? nullptr : payload.data();
    cmd.payloadLength = payload.size();
    GigeDatagram d;
    ASSERT_TRUE(BuildGigeCommand(cmd, d));
    const Bytes b = OnWire(d);
    // Both length checks are fatal because the reads below index into b without a range check.
    ASSERT_EQ(d.length, c.length);
    ASSERT_EQ(b.size(), std::max<size_t>(c.length, 30));
    EXPECT_EQ(b[0], 'X');
    EXPECT_EQ(b[1], 'W');
    EXPECT_EQ(b[2], 5);
    EXPECT_EQ(b[3], c.sentType);
    EXPECT_EQ(At32(b, 4), 0x01020304u);
    EXPECT_EQ(At32(b, 8), c.para);
    // The four values fill bytes 12 to 27, so the zero check from 28 covers the two bytes of
    // padding.
    if (c.payload == 0) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(int32_t(At32(b, 12 + 4 * size_t(i))), c.val[i]);
      EXPECT_TRUE(ZeroFrom(b, 28));
      continue;
    }
    // The short form keeps only the low byte of each of the first two values: 0x103 and 0x204 go
    // out as 3 and 4.
    if (c.payloadAt == 14) {
      EXPECT_EQ(b[12], uint8_t(c.val[0]));
      EXPECT_EQ(b[13], uint8_t(c.val[1]));
    } else if (c.payloadAt >= 16) {
      // A payload at 16 leaves room for the first value only; at 20 or 21 the second one follows
      // it.
      EXPECT_EQ(int32_t(At32(b, 12)), c.val[0]);
      if (c.payloadAt >= 20) EXPECT_EQ(int32_t(At32(b, 16)), c.val[1]);
    }
    // The byte before the payload holds its length, here 3 or 200.
    if (c.payloadAt == 21) EXPECT_EQ(b[20], uint8_t(c.payload));
    EXPECT_EQ(Bytes(b.begin() + ptrdiff_t(c.payloadAt), b.begin() + ptrdiff_t(c.payloadAt + c.payload)), payload);
    // For the fixed bodies this is the unused rest, such as bytes 24 to 1299 after a 3-byte text
    // at 21.
    EXPECT_TRUE(ZeroFrom(b, c.payloadAt + c.payload));
  }
}

// Each row gives the largest payload that fits and the next size up. The ordinary bodies end at
// 1500 bytes: 12 + 1488, or 14 + 1486 once value 1 is set and the two value bytes are added.
TEST(GigeWire, PayloadsThatDoNotFitTheirBodyAreRefused) {
  struct Case {
    uint32_t para;
    int32_t val1;
    size_t fits, refused;
  };
  const Case cases[] = {
      {2, 0, 1279, 1280},      {16392, 0, 1280, 1281}, {5, 0, 1024, 1025},
      {0x4005, 0, 1024, 1025}, {57, 0, 1488, 1489},    {57, 1, 1486, 1487},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.para);
    Bytes payload(c.refused, 0xab);
    GigeCommandFields cmd;
    cmd.para = c.para;
    cmd.val[1] = c.val1;
    cmd.payload = payload.data();
    GigeDatagram d;
    cmd.payloadLength = c.fits;
    EXPECT_TRUE(BuildGigeCommand(cmd, d));
    cmd.payloadLength = c.refused;
    // The build that fitted has just set the length, so a marker is needed to show that a refused
    // one leaves it alone.
    d.length = 77;
    EXPECT_FALSE(BuildGigeCommand(cmd, d));
    EXPECT_EQ(d.length, 77u);
  }
}

// The para alone turns the command into type 'O' or 'C'. The sequence number 9 must not appear in
// the packet, which is why everything after byte 4 is checked for zero.
TEST(GigeWire, OpenAndCloseAreShortAndInternalParasNeverGoOut) {
  GigeCommandFields cmd;
  cmd.session = 4;
  cmd.seq = 9;
  GigeDatagram d;
  cmd.para = GIGE_PARA_OPEN;
  ASSERT_TRUE(BuildGigeCommand(cmd, d));
  EXPECT_EQ(d.length, 4u);
  EXPECT_EQ(d.bytes[3], 'O');
  EXPECT_TRUE(ZeroFrom(OnWire(d), 4));
  cmd.para = GIGE_PARA_CLOSE;
  ASSERT_TRUE(BuildGigeCommand(cmd, d));
  EXPECT_EQ(d.bytes[3], 'C');
  for (uint32_t para : {0x20000001u, 0x20000004u}) {
    cmd.para = para;
    EXPECT_FALSE(BuildGigeCommand(cmd, d)) << para;
  }
  cmd.para = GIGE_PARA_PRESTART;  // a put the camera takes
  cmd.val[0] = 1;
  ASSERT_TRUE(BuildGigeCommand(cmd, d));
  EXPECT_EQ(d.length, 28u);
  EXPECT_EQ(d.bytes[12], 1);
}

// A camera that is not open has no session, so byte 2 is 0 and the current MAC inside the payload
// tells which camera is meant. The IP payload is address 4, MAC 6, mask 4 and one last byte, 15 in
// all, which after the 12-byte header gives 27.
TEST(GigeWire, IdentityWritesToUnopenedCameras) {
  const GigeMac current = {1, 2, 3, 4, 5, 6}, wanted = {0xa, 0xb, 0xc, 0xd, 0xe, 0xf};
  const auto mac = GigeNewMacPayload(wanted, current);
  EXPECT_EQ(Bytes(mac.begin(), mac.end()), (Bytes{0xa, 0xb, 0xc, 0xd, 0xe, 0xf, 1, 2, 3, 4, 5, 6}));
  const auto ip = GigeIpSettingsPayload({192, 168, 1, 20}, current, {255, 255, 255, 0}, 2);
  EXPECT_EQ(Bytes(ip.begin(), ip.end()), (Bytes{192, 168, 1, 20, 1, 2, 3, 4, 5, 6, 255, 255, 255, 0, 2}));

  GigeDatagram d;
  ASSERT_TRUE(BuildGigeUnopenedPut(0x55, GIGE_PARA_IP_SETTINGS, ip.data(), ip.size(), d));
  const Bytes b = OnWire(d);
  EXPECT_EQ(d.length, 27u);
  EXPECT_EQ(b.size(), 30u);
  EXPECT_EQ(b[2], 0);
  EXPECT_EQ(b[3], 'P');
  EXPECT_EQ(At32(b, 4), 0x55u);
  EXPECT_EQ(At32(b, 8), 1u);
  EXPECT_EQ(Bytes(b.begin() + 12, b.begin() + 27), Bytes(ip.begin(), ip.end()));
  EXPECT_TRUE(ZeroFrom(b, 27));
}

// The first n bytes of a datagram with session 6, sequence 1, para 0x1022 and the bytes of -5 at
// offset 12, zeros after that. The copy stops at n, so short datagrams can be made as well.
Bytes Datagram(uint8_t type, size_t n) {
  Bytes d(n, 0);
  const uint8_t head[] = {'X', 'W', 6, type, 1, 0, 0, 0, 0x22, 0x10, 0, 0, 0xfb, 0xff, 0xff, 0xff};
  std::copy_n(head, std::min(n, sizeof head), d.begin());
  return d;
}

TEST(GigeWire, CameraDatagramsAreReadByTheirMinimumLength) {
  struct Case {
    uint8_t type;
    size_t n;
    GigeReceivedKind kind;
  };
  // Most types appear one byte below their minimum and at it. A discovery needs a byte beyond the
  // 4-byte head, while open and close do not; an unknown type is refused at any length tried here.
  const Case cases[] = {
      {'R', 3, GigeReceivedKind::None},          {'B', 4, GigeReceivedKind::None},
      {'B', 5, GigeReceivedKind::Discovery},     {'R', 11, GigeReceivedKind::None},
      {'R', 12, GigeReceivedKind::Reply},        {'r', 15, GigeReceivedKind::None},
      {'r', 16, GigeReceivedKind::ReplyStatus},  {'E', 11, GigeReceivedKind::None},
      {'E', 12, GigeReceivedKind::Event},        {'N', 27, GigeReceivedKind::None},
      {'N', 28, GigeReceivedKind::Notification}, {'O', 4, GigeReceivedKind::Open},
      {'C', 4, GigeReceivedKind::Close},         {'Z', 30, GigeReceivedKind::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, char(c.type)) + std::to_string(c.n));
    const Bytes d = Datagram(c.type, c.n);
    const GigeReceived r = ParseGigeDatagram(d.data(), d.size());
    EXPECT_EQ(r.kind, c.kind);
    if (r.kind == GigeReceivedKind::None) continue;
    EXPECT_EQ(r.session, 6);
    if (c.n >= 12) {
      EXPECT_EQ(r.seq, 1u);
      EXPECT_EQ(r.para, 0x1022u);
    }
    // The payload points into the datagram itself, so the buffer must outlive the parsed result.
    if (r.kind == GigeReceivedKind::Discovery) EXPECT_EQ(r.payload, d.data() + 4);
    if (r.kind == GigeReceivedKind::Reply || r.kind == GigeReceivedKind::Event) {
      EXPECT_EQ(r.payload, d.data() + 12);
      EXPECT_EQ(r.payloadLength, c.n - 12);
    }
    if (r.kind == GigeReceivedKind::ReplyStatus) {
      // The same four bytes at offset 12 are read as signed here and as unsigned for a
      // notification, where they give 0xfffffffb.
      EXPECT_EQ(r.status, -5);
      EXPECT_EQ(r.payloadLength, 0u);
    }
    if (r.kind == GigeReceivedKind::Notification) EXPECT_EQ(r.value, 0xfffffffbu);
    // With only 4 bytes there is no status byte, and -1 says so; the 'B' after the head in the
    // busy datagram below gives kGigeOpenBusy.
    if (r.kind == GigeReceivedKind::Open) EXPECT_EQ(r.openStatus, -1);
  }
  Bytes wrong = Datagram('R', 30);
  wrong[1] = 'X';
  EXPECT_EQ(ParseGigeDatagram(wrong.data(), wrong.size()).kind, GigeReceivedKind::None);
  const Bytes busy = {'X', 'W', 1, 'O', 'B'};
  EXPECT_EQ(ParseGigeDatagram(busy.data(), busy.size()).openStatus, kGigeOpenBusy);
}

// The frame number is little-endian at offset 4: 0x10, 0x27 is 0x2710, or 10000. Eight bytes are
// the minimum, and types other than 'A' and 'D' are refused.
TEST(GigeWire, StreamReports) {
  uint8_t type = 0;
  uint32_t frame = 0;
  const Bytes report = {'X', 'W', 1, 'A', 0x10, 0x27, 0, 0};
  EXPECT_TRUE(ParseGigeReport(report.data(), report.size(), &type, &frame));
  EXPECT_EQ(type, 'A');
  EXPECT_EQ(frame, 10000u);
  const Bytes drop = {'X', 'W', 1, 'D', 5, 0, 0, 0};
  EXPECT_TRUE(ParseGigeReport(drop.data(), drop.size(), &type, &frame));
  EXPECT_EQ(type, 'D');
  EXPECT_FALSE(ParseGigeReport(report.data(), 7, &type, &frame));
  const Bytes other = {'X', 'W', 1, 'Q', 5, 0, 0, 0};
  EXPECT_FALSE(ParseGigeReport(other.data(), other.size(), &type, &frame));
}

// Results are views into the reply and not copies, hence the pointer comparisons. A reply that is
// too short, or whose stated length does not fit, gives an empty view and never a truncated one.
TEST(GigeWire, GetRepliesAreUnpackedByPara) {
  Bytes p(1288, 0);
  for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i * 3);
  // For para 2 the byte at 8 is the count and the text starts after it, so 5 selects bytes 9 to
  // 13.
  p[8] = 5;
  auto value = GigeGetReplyValue(2, p.data(), p.size(), 0);
  EXPECT_EQ(Bytes(value.begin(), value.end()), Bytes(p.begin() + 9, p.begin() + 14));
  EXPECT_TRUE(GigeGetReplyValue(58, p.data(), 1287, 0).empty());

  value = GigeGetReplyValue(16393, p.data(), p.size(), 0);
  EXPECT_EQ(value.data(), p.data() + 8);
  EXPECT_EQ(value.size(), 1280u);

  // Para 16400 takes its length from the first four bytes, little-endian. The last argument is the
  // caller's limit: 10 bytes pass under 20 and are refused under 9.
  p[0] = 10;
  p[1] = p[2] = p[3] = 0;
  value = GigeGetReplyValue(16400, p.data(), p.size(), 20);
  EXPECT_EQ(value.data(), p.data() + 8);
  EXPECT_EQ(value.size(), 10u);
  EXPECT_TRUE(GigeGetReplyValue(16400, p.data(), p.size(), 9).empty());
  p[0] = 0x01;
  p[1] = 0x05;  // 1281: more than the payload holds
  EXPECT_TRUE(GigeGetReplyValue(16400, p.data(), p.size(), 0xffffffffu).empty());

  Bytes four(1028, 7);
  value = GigeGetReplyValue(4, four.data(), four.size(), 0);
  EXPECT_EQ(value.data(), four.data() + 4);
  EXPECT_EQ(value.size(), 1024u);
  Bytes zone(1032, 1);
  // The upper half of the para does not change the family: it is still read as 0x4004, with 8
  // bytes of header before 1024 of data, so 1031 bytes are one too few.
  value = GigeGetReplyValue(0x4004 | (3u << 16), zone.data(), zone.size(), 0);
  EXPECT_EQ(value.data(), zone.data() + 8);
  EXPECT_EQ(value.size(), 1024u);
  EXPECT_TRUE(GigeGetReplyValue(0x4004, zone.data(), 1031, 0).empty());
  value = GigeGetReplyValue(11, zone.data(), 4, 0);
  EXPECT_EQ(value.size(), 4u);
}

// Accepting an event moves last forward. A gap is allowed, as from 0 to 5, but a repeat or an
// older number is refused.
TEST(GigeWire, EventsAreDeliveredOnlyInOrder) {
  uint32_t last = 0;
  EXPECT_TRUE(GigeAcceptEvent(last, 5, 0x81, "cam"));
  EXPECT_EQ(last, 5u);
  EXPECT_FALSE(GigeAcceptEvent(last, 5, 0x81, "cam"));
  EXPECT_FALSE(GigeAcceptEvent(last, 4, 0x81, "cam"));
  EXPECT_TRUE(GigeAcceptEvent(last, 6, 0x81, "cam"));
  last = 0xffffffffu;
  EXPECT_FALSE(GigeAcceptEvent(last, 0, 0x81, "cam"));  // compared unsigned, no wrap
}

// The ids are a list and not a range: 4127 and 4131 count, 4130 between them does not.
TEST(GigeWire, NotificationIds) {
  for (uint32_t id : {34u, 4131u, 4132u, 4133u, 4148u, 4127u}) EXPECT_TRUE(GigeIsNotificationId(id)) << id;
  for (uint32_t id : {0u, 33u, 4130u, 4126u}) EXPECT_FALSE(GigeIsNotificationId(id)) << id;
}

uint16_t At16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// A single region goes out as offset and size, so the edges 16 to 672 and 8 to 496 become 656 by
// 488. A region list goes out as edges instead, 8 bytes per region after the 18-byte head.
TEST(GigeStreamWire, StartPackets) {
  GigeStartFields f;
  f.session = 3;
  f.res = 1;
  f.pixfmt = 2;
  f.mtuClass = 6;
  f.roi = {16, 8, 672, 496};
  GigeDatagram d;
  ASSERT_TRUE(BuildGigeStart(f, d));
  EXPECT_EQ(d.length, 18u);
  Bytes b = OnWire(d);
  ASSERT_EQ(b.size(), 30u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{'X', 'W', 3, 'S', 1, 1, 6, 2}));
  EXPECT_EQ(At16(b, 8), 16);
  EXPECT_EQ(At16(b, 10), 8);
  EXPECT_EQ(At16(b, 12), 656);
  EXPECT_EQ(At16(b, 14), 488);
  EXPECT_TRUE(ZeroFrom(b, 16));

  const GigeRoi rois[] = {{0, 0, 64, 32}, {100, 200, 0x10140, 300}};
  f.rois = rois;
  f.pixfmt = 6;  // VUYY: 8 bits per pixel
  ASSERT_TRUE(BuildGigeStart(f, d));
  EXPECT_EQ(d.length, 34u);
  const uint16_t ports[3] = {40001, 40002, 40003};
  // The ports are appended at the current length, so the start must be built first: 34 + 3 * 2
  // gives 40.
  ASSERT_TRUE(AppendGigeStartPorts(ports, d));
  b = OnWire(d);
  ASSERT_EQ(b.size(), 40u);
  EXPECT_EQ(b[5], 0);
  EXPECT_EQ(b[17], 2);
  EXPECT_EQ(At16(b, 18 + 4), 64);
  EXPECT_EQ(At16(b, 26 + 4), 0x0140);  // low 16 bits of each edge
  EXPECT_EQ(At16(b, 34), 40001);
  EXPECT_EQ(At16(b, 38), 40003);

  // 18 + 185 * 8 is 1498, and three ports would need 6 bytes more than the 1500 a datagram may
  // hold.
  std::vector<GigeRoi> many(185, GigeRoi{0, 0, 2, 2});
  f.rois = many;
  ASSERT_TRUE(BuildGigeStart(f, d));
  EXPECT_EQ(d.length, 1498u);
  EXPECT_FALSE(AppendGigeStartPorts(ports, d)) << "no room for the port list";
  many.push_back(GigeRoi{});
  // Set again after the push, since f.rois would otherwise still describe 185 regions.
  f.rois = many;
  d.length = 5;
  EXPECT_FALSE(BuildGigeStart(f, d)) << "186 ROIs would be counted as 186 & 0xff and overrun the packet";
  EXPECT_EQ(d.length, 5u);
}

TEST(GigeStreamWire, AcknowledgementAndResendRequests) {
  GigeDatagram d;
  BuildGigeStreamAck(2, 0x0a0b0c0d, d);
  Bytes b = OnWire(d);
  ASSERT_EQ(b.size(), 30u);
  EXPECT_EQ(b[3], 'A');
  EXPECT_EQ(At32(b, 4), 0x0a0b0c0du);
  EXPECT_TRUE(ZeroFrom(b, 8));

  // A range of {0, 0} is a real request for packet 0, and both ends are inclusive.
  BuildGigeResend(2, 11, {0, 0}, d);
  EXPECT_EQ(d.length, 16u);
  b = OnWire(d);
  EXPECT_EQ(b.size(), 30u);
  EXPECT_EQ(b[3], 'L');
  EXPECT_EQ(At32(b, 4), 11u);
  EXPECT_EQ(At32(b, 8), 0u);
  EXPECT_EQ(At32(b, 12), 0u);
  EXPECT_TRUE(ZeroFrom(b, 16));

  const GigeRange ranges[] = {{256, 319}, {60, 63}};
  BuildGigeResendRanges(2, 12, ranges, d);
  b = OnWire(d);
  ASSERT_EQ(b.size(), 72u);
  EXPECT_EQ(At32(b, 4), 12u);
  EXPECT_EQ(At32(b, 8), 256u);
  EXPECT_EQ(At32(b, 12), 319u);
  EXPECT_EQ(At32(b, 16), 60u);
  EXPECT_EQ(At32(b, 20), 63u);
  // The packet always has room for eight ranges, 8 + 8 * 8 = 72 bytes. The six unused ones are
  // filled with ones because zeros would ask for packet 0.
  for (size_t at = 24; at < 72; at += 4) EXPECT_EQ(At32(b, at), 0xffffffffu) << at;
}

TEST(GigeStreamWire, DataHeaders) {
  Bytes p = {'X', 'W', 1, 'I', 5, 0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0, 0xaa, 0xbb};
  GigeDataHeader h;
  ASSERT_TRUE(ParseGigeDataHeader(p.data(), p.size(), 16, h));
  EXPECT_EQ(h.frame, 5u);
  EXPECT_EQ(h.packet, 2u);
  EXPECT_EQ(h.total, 9u);
  EXPECT_EQ(h.payload, p.data() + 16);
  EXPECT_EQ(h.length, 2u);
  EXPECT_FALSE(ParseGigeDataHeader(p.data(), 16, 16, h)) << "a datagram of exactly the header size is no data";
  // A header size of 18 means two bytes come before the 'X', so each field is found 2 bytes
  // further on.
  Bytes lead = {0, 0};
  lead.insert(lead.end(), p.begin(), p.end());
  ASSERT_TRUE(ParseGigeDataHeader(lead.data(), lead.size(), 18, h));
  EXPECT_EQ(h.frame, 5u);
  EXPECT_EQ(h.length, 2u);
  // Without the two leading bytes the datagram is itself 18 bytes long, which leaves no payload.
  EXPECT_FALSE(ParseGigeDataHeader(p.data(), p.size(), 18, h));
  EXPECT_EQ(GigePixelFormatBits(13), 11);
  EXPECT_EQ(GigePixelFormatBits(19), 10);
  EXPECT_EQ(GigePixelFormatBits(20), 0);
}

}  // namespace
}  // namespace bcam
