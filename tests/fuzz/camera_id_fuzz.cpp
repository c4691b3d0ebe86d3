// libFuzzer target over camera ids and their options: the id forms an open
// takes (marks, bare id, option items), the back-end choice by prefix with
// the serial-number and name searches over listed USB devices whose texts
// come from the input, the libusb bus ids ("kj-", both forms) and the
// vendor and product ids read from a device id. An open that reaches a
// model builds the camera with the store its options choose and finds no
// device. Every back-end receives a bare id without marks or options.
//
// Input: the id text to the first NUL, then the texts the listed devices
// answer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "brisomatcam.h"
#include "capi/open/open_camera.h"
#include "foundation/ids/camera_id.h"
#include "foundation/log/log.h"
#include "foundation/enumeration/open_dispatch.h"
#include "fuzz_input.h"
#include "leap_clock.h"
#include "platform/linux/usb/device/id.h"
#include "usb/transport/device_id.h"
#include "usb/transport/transport.h"

namespace {

using namespace bcam;

void CheckBare(const IdText& bare) {
  if (bare.find(';') != IdText::npos) __builtin_trap();
}

void Install(fuzz::FuzzInput& in) {
  OpenBackendTable& t = OpenBackends();
  auto record = [](const IdText& bare, const IdText&) -> HVaskcam {
    CheckBare(bare);
    return nullptr;
  };
  t.gige = record;
  t.pcie = record;
  t.gentl = record;
  t.usb = record;
  t.enumUsb = [] { return std::vector<IdText>{"kj-1-3-7-0547-6801", "kj-2-9-0547-a1b2", "x"}; };
  t.readUsbText = [&in](const IdText&, bool, std::string& text) {
    if (in.Empty()) return false;
    text = in.Text(96);
    return (text.size() & 1) == 0;
  };
  SetUsbTransportFactory([](const IdText&) { return std::unique_ptr<UsbTransport>(); });
}

void UsbIds(const std::string& text) {
  UsbId id;
  if (ParseUsbId(text.c_str(), id)) {
    // What parses gives the same fields back from its own text (long form).
    if (id.port != kUsbIdNoPort && id.bus < 256 && id.port < 256 && id.address < 256) {
      UsbId again;
      const std::string formatted =
          FormatUsbId(uint8_t(id.bus), uint8_t(id.port), uint8_t(id.address), id.vendorId, id.productId);
      if (!ParseUsbId(formatted.c_str(), again) || again.bus != id.bus || again.port != id.port ||
          again.address != id.address || again.vendorId != id.vendorId || again.productId != id.productId)
        __builtin_trap();
    }
  }
  uint16_t vid = 0, pid = 0;
  UsbDeviceIdVidPid(text.c_str(), &vid, &pid);
  unsigned short v = 0, p = 0;
  DllParseToPidVid(text.c_str(), &v, &p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LogFlags = 0;
  static fuzz::LeapClock clock;
  static port::ScopedClock scoped(clock);
  const size_t idLength = strnlen(reinterpret_cast<const char*>(data), size);
  const std::string id(reinterpret_cast<const char*>(data), idLength);
  fuzz::FuzzInput in(data + idLength, size - idLength);
  Install(in);

  StripId(id.c_str());
  const SplitIdResult split = SplitId(id.c_str());
  CheckBare(split.bare);
  IsGigeId(split.bare);
  CfgOptions options;
  ApplyOptions(options, split.options.c_str());
  ApplyOptions(options, id.c_str());
  if (options.usbblocksize < 10 || options.usbblocksize > 1000) __builtin_trap();
  UsbIds(id);
  UsbIds(std::string(split.bare.begin(), split.bare.end()));

  // The open itself, but not the forms that list the real bus.
  if (!id.empty() && id != "@" && id != "$") {
    HVaskcam h = OpenImpl(id.c_str());
    if (h != nullptr) Brisomatcam_Close(h);
  }
  OpenBackends() = OpenBackendTable{};
  return 0;
}
