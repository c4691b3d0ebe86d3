#include "forward/host_units.h"

#include <cwchar>

namespace bcam::dshow {

namespace {

// The second camera-test host is ours: the camera probe of our tools.
const wchar_t* const kCompatibleHosts[] = {L"NIMax.exe", L"BrisomatProbe.exe"};

// Thresholds of k = -19 .. -1 in microseconds; from k = 0 on 1000000 * 2^k.
constexpr int32_t kSubSecond[] = {1,    3,    7,    15,    30,    61,    122,    244,    488,   976,
                                  1953, 3906, 7812, 15625, 31250, 62500, 125000, 250000, 500000};
constexpr long kLog2Min = -19;
constexpr long kLog2Max = 11;

}  // namespace

bool& HostCompatible() {
  static bool compatible = false;
  return compatible;
}

bool IsCompatibleHost(const wchar_t* exe) {
  for (const wchar_t* host : kCompatibleHosts)
    if (::_wcsicmp(exe, host) == 0) return true;
  return false;
}

int ExposureLog2(int32_t us) {
  for (long k = kLog2Min; k < 0; ++k)
    if (us <= kSubSecond[k - kLog2Min]) return int(k);
  for (long k = 0; k <= kLog2Max; ++k)
    if (int64_t(us) <= int64_t(1000000) << k) return int(k);
  return int(kLog2Max);
}

bool ExposureMicroseconds(long value, uint32_t& us) {
  if (value < kLog2Min || value > kLog2Max) return false;
  us = value >= 0 ? uint32_t(int64_t(1000000) << value) : uint32_t(1000000 / (int64_t(1) << -value));
  return true;
}

}  // namespace bcam::dshow
