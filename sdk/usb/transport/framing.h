// The framing record of one frame read: what the per-block handler
// (CUsb::OnGrabPacket, slot 175) needs to check and place a completed block.
#pragma once

#include <atomic>
#include <cstdint>

namespace bcam {

inline constexpr uint32_t kUsbMaxReadSlots = 26;

// C2630 framing modes (Calc2630), and the bit set once a short block was
// accepted.
enum : uint32_t {
  USB_FRAMING_EXACT = 1,      // frame size a multiple of the block size
  USB_FRAMING_16K = 2,        // remainder a non-zero multiple of 16384
  USB_FRAMING_ODD = 4,        // any other remainder
  USB_FRAMING_SHORT = 0x100,  // a short block has been accepted
};

struct UsbFraming {
  uint8_t* frame = nullptr;
  uint32_t mode = 0;                    // C2630 only
  std::atomic<uint32_t> blocksRead{0};  // blocks accepted in this frame
  uint32_t blockCount = 0;
  uint32_t frameSize = 0;
  uint32_t bytesCopied = 0;  // C2630 only
  uint32_t blockSize = 0;
  uint32_t lastBlockLength = 0;
  const uint32_t* receivedLengths = nullptr;  // per read slot
};

}  // namespace bcam
