// Start-up of the Windows GigE layer: the system's version, then the socket
// and adapter libraries loaded from the system directory and bound by name.
#include "platform/windows/gige/net/winsock.h"

#include "foundation/log/log.h"
#include "gige/net/net.h"
#include "usb/transport/host_os.h"
#include "platform/windows/system/system_library.h"

namespace bcam {

namespace {

Winsock g_ws;

unsigned MajorVersion() { return UsbHostOsVersion().index >> 8; }

bool Bind(HMODULE ws, Winsock& w) {
  bool ok = true;
  auto bind = [&](const char* name, auto* fn) { ok = BindSystemFunction(ws, name, fn) && ok; };
  bind("socket", &w.socket);
  bind("closesocket", &w.closesocket);
  bind("bind", &w.bind);
  bind("getsockname", &w.getsockname);
  bind("connect", &w.connect);
  bind("recv", &w.recv);
  bind("send", &w.send);
  bind("recvfrom", &w.recvfrom);
  bind("sendto", &w.sendto);
  bind("select", &w.select);
  bind("ioctlsocket", &w.ioctlsocket);
  bind("setsockopt", &w.setsockopt);
  bind("getsockopt", &w.getsockopt);
  bind("htons", &w.htons);
  bind("ntohs", &w.ntohs);
  bind("htonl", &w.htonl);
  bind("ntohl", &w.ntohl);
  bind("WSAIoctl", &w.WSAIoctl);
  bind("__WSAFDIsSet", &w.WSAFDIsSet);
  bind("inet_ntoa", &w.inet_ntoa);
  bind("inet_addr", &w.inet_addr);
  bind("WSAStartup", &w.WSAStartup);
  bind("WSAGetLastError", &w.WSAGetLastError);
  bind("WSAPoll", &w.WSAPoll);
  return ok;
}

}  // namespace

const Winsock& Ws() { return g_ws; }

namespace gigeos {

HRESULT Startup() {
  if (MajorVersion() < 6) return BRISOMATCAM_E_NOTIMPL;
  HMODULE ws = LoadSystemLibrary(L"ws2_32.dll");
  Winsock w;
  w.iphlpapi = LoadSystemLibrary(L"Iphlpapi.dll");
  WSADATA data;
  if (ws == nullptr || !Bind(ws, w) || w.iphlpapi == nullptr || w.WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    BCAM_LOG_ERROR("gige_init", "no network functions");
    return BRISOMATCAM_E_NOTIMPL;
  }
  g_ws = w;
  return 0;
}

}  // namespace gigeos
}  // namespace bcam
