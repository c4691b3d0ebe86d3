// libFuzzer target over what the USB device class reads from a device's
// storage and answers: the EEPROM size, EEPROM reads (also through the
// window in the data area), data-area reads, the defect record with its
// length word, and the open with its device checks, against a device whose
// answers (status, length, bytes) come from the input. A read never
// reports more bytes than were asked for.
//
// Input: read slots, block size, family, the EEPROM window, then one
// operation byte and its arguments after another, each followed by the
// device's answers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/log/log.h"
#include "fuzz_usb_device.h"

namespace {

using namespace bcam;

void CheckCount(HRESULT hr, uint32_t asked) {
  if (hr >= 0 && uint32_t(hr) > asked) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LogFlags = 0;
  fuzz::FuzzInput in(data, size);
  const uint8_t slots = in.U8();
  const uint8_t mode = in.U8();
  fuzz::FuzzUsb device(in, slots, 512u * (1 + (mode >> 2)), (mode & 1) != 0, 1);
  if (mode & 2) {
    device.flashCfgSize = in.U32();
    device.flashCfgOffset = int32_t(in.U32());
  }
  if (!device.Open()) return 0;
  std::vector<uint8_t> buffer;
  for (int ops = 0; ops < 16 && !in.Empty(); ++ops) {
    const uint8_t op = in.U8();
    switch (op % 6) {
      case 0:
        device.bGetEEPROMSize();
        break;
      case 1: {
        const uint32_t address = in.U32();
        const uint32_t length = in.U16() % 9000;
        buffer.assign(length, 0);
        CheckCount(device.bRdEEPROM(address, buffer.data(), length), length);
        break;
      }
      case 2: {
        std::vector<uint8_t> table;
        const HRESULT hr = device.bReadDefect(table);
        if (hr > 0 && size_t(hr) != table.size()) __builtin_trap();
        break;
      }
      case 3: {
        const uint32_t length = in.U16();
        buffer.assign(length, 0);
        CheckCount(device.bReadDefectBuf(length, buffer.data()), length);
        break;
      }
      case 4: {
        const uint32_t address = in.U32();
        const uint32_t length = in.U16() % 9000;
        buffer.assign(length, 0);
        CheckCount(device.bDPRead(buffer.data(), length, address), length);
        break;
      }
      case 5: {
        uint16_t version = 0;
        device.GetChipVersion(&version);
        device.CloseUSB();
        device.bOpenUSB((op & 0x40) != 0, (op & 0x80) != 0);
        break;
      }
    }
  }
  return 0;
}
