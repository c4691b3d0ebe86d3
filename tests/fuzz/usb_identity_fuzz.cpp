// libFuzzer target over the readers of a USB camera's identity: the name
// record (EEPROM or its flash window), the serial behind the defect table
// and its validation, the version texts, the OEM id and the controller
// version, against a device whose answers come from the input. What they
// hand back always ends inside its documented size: the name in 64 bytes,
// the serial in 32 with a length ValidateSn accepts, a version in 16.
//
// Input: the EEPROM window switch and size, then one operation byte after
// another, each followed by the device's answers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/log/log.h"
#include "foundation/ids/validate_sn.h"
#include "fuzz_usb_device.h"
#include "usb/device/identity.h"

namespace {

using namespace bcam;

// A text that must be terminated within `size` bytes of `buffer`.
void CheckTerminated(const char* buffer, size_t size) {
  if (std::memchr(buffer, 0, size) == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LogFlags = 0;
  fuzz::FuzzInput in(data, size);
  const uint8_t mode = in.U8();
  fuzz::FuzzUsb device(in, 1, 512, false, 1);
  if (mode & 1) {
    device.flashCfgSize = in.U16();
    device.flashCfgOffset = int32_t(in.U32());
  }
  if (!device.Open()) return 0;
  for (int ops = 0; ops < 12 && !in.Empty(); ++ops) {
    const uint8_t op = in.U8();
    switch (op % 6) {
      case 0: {
        char name[kNameBytes + 1];
        std::memset(name, 'x', sizeof name);
        const HRESULT hr = ReadNameRecord(device, name);
        if (hr == 0) CheckTerminated(name, kNameBytes);
        if (hr == 1 && name[0] != 'x') __builtin_trap();  // no name: untouched
        if (name[kNameBytes] != 'x') __builtin_trap();
        break;
      }
      case 1: {
        char sn[kSerialBytes + 1];
        std::memset(sn, 'x', sizeof sn);
        if (ReadSerialRecord(device, sn) == 0) {
          CheckTerminated(sn, kSerialBytes);
          const size_t n = std::strlen(sn);
          if (n < 9 || ValidateSn(sn) != int32_t(n)) __builtin_trap();
        }
        if (sn[kSerialBytes] != 'x') __builtin_trap();
        break;
      }
      case 2:
      case 3: {
        char version[17];
        std::memset(version, 'x', sizeof version);
        if (device.CUsb::GetNamedValue(op % 6 == 2 ? "fwversion" : "hwversion", version) == 0)
          CheckTerminated(version, 16);
        if (version[16] != 'x') __builtin_trap();
        break;
      }
      case 4: {
        char text[32];
        if (device.CUsb::GetNamedValue((op & 0x80) ? "mcuversion" : "oemid", text) == 0 && (op & 0x80))
          CheckTerminated(text, sizeof text);
        break;
      }
      case 5: {
        // The validation alone, on 32 bytes of the input.
        char text[kSerialBytes];
        in.Fill(text, sizeof text);
        const int32_t n = ValidateSn(text);
        if (n != 0 && (n < 9 || n > 31)) __builtin_trap();
        break;
      }
    }
  }
  return 0;
}
