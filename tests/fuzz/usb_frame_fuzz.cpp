// libFuzzer target over the frame reading of the USB device class: the
// block loop and the per-block checks of both families (block lengths, the
// short last blocks, refused blocks and the retries, failed reads and
// starts, a device that disappears) against a device whose every answer
// comes from the input. The frame buffer is exactly the frame's size, so
// any write past it is caught.
//
// Input: read slots, block size choice, frame size, family and retry count,
// time-out and no-packet rule, then per frame read the script of the
// transport (scripted_usb.h).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/log/log.h"
#include "fuzz_usb_device.h"

namespace {

using namespace bcam;

constexpr uint32_t kBlockSizes[] = {512, 1024, 4096, 16384, 32768, 49152, 65536, 3 * 16384 + 512, 0x40000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LogFlags = 0;
  fuzz::FuzzInput in(data, size);
  const uint8_t slots = in.U8();
  const uint8_t pick = in.U8();
  const uint32_t blockSize = (pick & 0x80) ? 512u * (1 + (pick & 0x3F)) : kBlockSizes[pick % std::size(kBlockSizes)];
  const uint8_t mode = in.U8();
  fuzz::FuzzUsb device(in, slots, blockSize, (mode & 1) != 0, uint8_t((mode >> 1) & 3));
  device.triggerMode = (mode >> 3) & 3;
  device.noPacketTimeoutMs = (mode & 0x20) ? 500 : 0;
  const uint32_t timeoutMs = (mode & 0x40) ? 0xFFFFFFFFu : 3000u;
  if (!device.Open()) return 0;
  for (int frames = 0; frames < 3 && !in.Empty(); ++frames) {
    const uint32_t frameSize = in.U32() % (blockSize * 12 + 1);
    std::unique_ptr<uint8_t[]> frame(new uint8_t[frameSize]);
    const int r = device.UsbGrabFrame(frame.get(), nullptr, frameSize, timeoutMs);
    if (r < USB_GRAB_NO_PACKET || r > USB_GRAB_FRAME) __builtin_trap();
    if (r == USB_GRAB_DEVICE_GONE) break;
  }
  return 0;
}
