// One adapter of the GigE manager: what the scan found, its sockets and
// counters. The manager loop alone opens, closes and counts; other threads
// read only `info`, which never changes.
#pragma once

#include "gige/net/net.h"

namespace bcam {

struct GAdapter {
  explicit GAdapter(GigeAdapterInfo found) : info(std::move(found)) {}
  const GigeAdapterInfo info;
  const GigeEndpoint target{{255, 255, 255, 255}, kGigeDiscoveryPort};  // the discovery target
  GigeSocket send = kGigeNoSocket;
  GigeSocket receive = kGigeNoSocket;
  int sendcount = 0;
  int recvcount = 0;

  bool Open() const { return send != kGigeNoSocket; }
};

}  // namespace bcam
