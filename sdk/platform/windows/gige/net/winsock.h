// The network functions of the Windows GigE layer, bound by name from the
// system's "ws2_32.dll" and "Iphlpapi.dll" at GigE start-up.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "gige/net/net.h"

namespace bcam {

struct Winsock {
  decltype(&::socket) socket = nullptr;
  decltype(&::closesocket) closesocket = nullptr;
  decltype(&::bind) bind = nullptr;
  decltype(&::getsockname) getsockname = nullptr;
  decltype(&::connect) connect = nullptr;
  decltype(&::recv) recv = nullptr;
  decltype(&::send) send = nullptr;
  decltype(&::recvfrom) recvfrom = nullptr;
  decltype(&::sendto) sendto = nullptr;
  decltype(&::select) select = nullptr;
  decltype(&::ioctlsocket) ioctlsocket = nullptr;
  decltype(&::setsockopt) setsockopt = nullptr;
  decltype(&::getsockopt) getsockopt = nullptr;
  decltype(&::htons) htons = nullptr;
  decltype(&::ntohs) ntohs = nullptr;
  decltype(&::htonl) htonl = nullptr;
  decltype(&::ntohl) ntohl = nullptr;
  decltype(&::WSAIoctl) WSAIoctl = nullptr;
  decltype(&::__WSAFDIsSet) WSAFDIsSet = nullptr;
  decltype(&::inet_ntoa) inet_ntoa = nullptr;
  decltype(&::inet_addr) inet_addr = nullptr;
  decltype(&::WSAStartup) WSAStartup = nullptr;
  decltype(&::WSAGetLastError) WSAGetLastError = nullptr;
  decltype(&::WSAPoll) WSAPoll = nullptr;
  HMODULE iphlpapi = nullptr;  // GetAdaptersAddresses is bound from it at each scan
};

// The bound functions; every pointer is null before a successful start.
const Winsock& Ws();

// The adapter scan's test seam: with a folder set, an adapter is admitted
// only when a file named after its dotted address exists in it (tests set
// an empty folder, so that no adapter of the machine qualifies); empty
// text: every adapter. Set before the manager starts.
void SetGigeAdapterRoot(const std::string& folder);

namespace gigeos {
// Host to network order (and back) of a port.
inline uint16_t Swap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
// The socket address of `ip`:`port`.
inline sockaddr_in Sockaddr(const GigeIpv4& ip, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = Swap16(port);
  std::memcpy(&a.sin_addr, ip.data(), 4);
  return a;
}
// The calling thread's last socket error (0 before a start).
inline int LastError() { return Ws().WSAGetLastError != nullptr ? Ws().WSAGetLastError() : 0; }
}  // namespace gigeos

}  // namespace bcam
