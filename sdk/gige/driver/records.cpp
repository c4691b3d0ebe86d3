#include "gige/driver/records.h"

#include <cstring>

namespace bcam {

namespace {

template <class T>
void Put(uint8_t* at, T v) {
  std::memcpy(at, &v, sizeof v);
}
template <class T>
T Get(const uint8_t* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}
void PutBe16(uint8_t* at, uint16_t v) {
  at[0] = uint8_t(v >> 8);
  at[1] = uint8_t(v);
}

}  // namespace

uint16_t GigeIpv4Checksum(const uint8_t* header, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < length; i += 2) sum += uint32_t(header[i]) << 8 | header[i + 1];
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return uint16_t(~sum);
}

void BuildGigeAckTemplate(const GigeMac& adapterMac, const GigeIpv4& host, uint16_t localPort, uint16_t streamPort,
                          uint8_t* out) {
  std::memset(out, 0, kGigeAckTemplateBytes);
  std::memset(out, 0xff, 6);
  std::memcpy(out + 6, adapterMac.data(), 6);
  PutBe16(out + 12, 0x0800);
  uint8_t* ip = out + 14;
  ip[0] = 0x45;
  PutBe16(ip + 2, 20 + 8 + 30);  // total length 58
  ip[8] = 64;                    // time to live
  ip[9] = 17;                    // UDP
  std::memcpy(ip + 12, host.data(), 4);
  std::memset(ip + 16, 0xff, 4);
  PutBe16(ip + 10, GigeIpv4Checksum(ip, 20));
  uint8_t* udp = ip + 20;
  PutBe16(udp, localPort);
  PutBe16(udp + 2, streamPort);
  PutBe16(udp + 4, 8 + 30);  // length 38, checksum 0
}

std::vector<uint8_t> BuildGigeBindRecord(const GigeBindFields& f) {
  const size_t prefix = f.fourSockets ? 8 : 0;
  std::vector<uint8_t> out(prefix + kGigeBindHeadBytes + 24 + kGigeBindBufferBytes * f.buffers.size(), 0);
  if (f.fourSockets) {
    for (int i = 0; i < 3; ++i) PutBe16(out.data() + 2 * i, f.ports[i]);
    Put<uint16_t>(out.data() + 6, 4);
  }
  uint8_t* r = out.data() + prefix;
  Put<uint32_t>(r + 0, f.maxnum);
  Put<uint32_t>(r + 4, f.hsizemode);
  Put<uint32_t>(r + 8, f.hsize);
  Put<uint32_t>(r + 12, f.dsize);
  Put<uint32_t>(r + 16, f.hsize + f.dsize);
  Put<uint32_t>(r + 20, f.gsize);
  Put<uint32_t>(r + 24, f.waitPercent);
  r[28] = f.session;
  std::memcpy(r + 40, f.adapterMac.data(), 6);
  std::memcpy(r + 46, f.cameraMac.data(), 6);
  PutBe16(r + 52, 0x0800);
  std::memcpy(r + 56, f.cameraIp.data(), 4);
  std::memcpy(r + 60, f.hostIp.data(), 4);
  PutBe16(r + 64, f.streamPort);
  PutBe16(r + 66, f.localPort);
  BuildGigeAckTemplate(f.adapterMac, f.hostIp, f.localPort, f.streamPort, r + 68);
  Put<uint64_t>(r + 112, f.event);
  Put<uint64_t>(r + 120, f.area);
  Put<uint32_t>(r + 128, f.fsize);
  Put<uint32_t>(r + 132, uint32_t(f.buffers.size()));
  for (size_t i = 0; i < f.buffers.size(); ++i) {
    uint8_t* b = r + kGigeBindHeadBytes + kGigeBindBufferBytes * i;
    Put<uint64_t>(b + 0, f.buffers[i].image);
    Put<uint64_t>(b + 16, f.buffers[i].buffer);
  }
  return out;
}

GigeDriverMessage ReadGigeDriverMessage(const uint8_t* area, uint32_t major) {
  GigeDriverMessage m;
  m.type = Get<uint32_t>(area + 0);
  m.value = Get<uint32_t>(area + 8);
  m.length = Get<uint32_t>(area + 12);
  m.buffer = Get<uint64_t>(area + 16);
  m.reference = Get<uint64_t>(area + 24);
  if (major >= 5) {
    m.backwardlost = Get<uint32_t>(area + 32);
    m.forwardlost = Get<uint32_t>(area + 36);
  }
  return m;
}

StreamStats GigeDriverStatsOf(const uint8_t* r) {
  StreamStats s;
  s.recv = Get<uint64_t>(r + 0);
  s.forwardlost = Get<uint64_t>(r + 8);
  s.totalframe = Get<uint32_t>(r + 16);
  s.discard = Get<uint32_t>(r + 20);
  s.ack = Get<uint32_t>(r + 24);
  s.drop = Get<uint32_t>(r + 28);
  s.duplicated = Get<uint64_t>(r + 32);
  s.beind = Get<uint64_t>(r + 40);
  s.backwardlost = Get<uint64_t>(r + 48);
  s.overflow = Get<uint64_t>(r + 56);
  return s;
}

}  // namespace bcam
