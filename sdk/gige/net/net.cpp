// The portable parts of the network seam.
#include "gige/net/net.h"

#include <cstdio>

namespace bcam {

bool GigeAdapterInfo::OnSubnet(const GigeIpv4& other) const {
  // Prefix 0, the default of an unfilled adapter, would give an empty mask that matches every
  // address, so it counts as no subnet.
  if (prefix <= 0 || prefix > 32) return false;
  const auto word = [](const GigeIpv4& a) {
    return (uint32_t(a[0]) << 24) | (uint32_t(a[1]) << 16) | (uint32_t(a[2]) << 8) | a[3];
  };
  // Shifting a 32-bit value by 32 is undefined, so /32 has its own mask. Prefix 24 gives
  // 0xffffffff >> 24 = 0xff, inverted to 0xffffff00.
  const uint32_t mask = prefix == 32 ? 0xffffffffu : ~(0xffffffffu >> prefix);
  return (word(address) & mask) == (word(other) & mask);
}

bool GigeAdapterInfo::SameAs(const GigeAdapterInfo& o) const {
  return ifindex == o.ifindex && mtu == o.mtu && mac == o.mac && name == o.name && address == o.address;
}

bool GigeParseIp(const std::string& text, GigeIpv4& out) {
  unsigned v[4];
  char tail;
  if (std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4) return false;
  for (int i = 0; i < 4; ++i) {
    if (v[i] > 255) return false;
    out[i] = uint8_t(v[i]);
  }
  return true;
}

std::string GigeSpeedText(int speedMbps) {
  char text[32] = "";
  if (speedMbps > 999)
    std::snprintf(text, sizeof text, "%.1fG", speedMbps / 1000.0);
  else if (speedMbps > 0)
    std::snprintf(text, sizeof text, "%dM", speedMbps);
  return text;
}

}  // namespace bcam
