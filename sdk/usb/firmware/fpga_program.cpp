// The SPI bridge exchange of FPGA programming (see fpga_program.h).
#include "usb/firmware/fpga_program.h"

#include <cstring>
#include <thread>

#include "foundation/log/log.h"
#include "port/clock.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {

// Bridge requests.
enum : uint8_t {
  BRIDGE_SPI_WRITE = 0x31,
  BRIDGE_SPI_READ = 0x32,
  BRIDGE_STATUS = 0x34,
  BRIDGE_MODE = 0x35,
};

// SPI opcodes.
enum : uint8_t {
  OP_FINISH = 0x0C,
  OP_ENTER = 0x0B,
  OP_IDCODE = 0x0F,
  OP_RELEASE = 0x23,
  OP_PREPARE_A = 0xA8,
  OP_PREPARE_B = 0xAA,
  OP_MODE = 0xAE,
  OP_INFO_LOAD = 0xB8,
  OP_CHECK = 0xBC,
  OP_FRAME_STATUS = 0xD8,
  OP_PREP_FRAME1 = 0xEB,
  OP_PREP_FRAME2 = 0xEC,
  OP_DATA_FRAME = 0xEE,
  OP_INFO_ROW = 0xF2,
};

// Image header offsets.
enum : uint32_t {
  IMG_TABLE = 24,
  IMG_SIZE = 25,
  IMG_ID = 37,
  IMG_ID_MASK = 41,
  IMG_COUNT_A3 = 53,
  IMG_COUNT = 55,
  IMG_TRAILING_A3 = 57,
};

constexpr const char* kSignatures[] = {"G4M-", "G5M-", "RTG4", "Acte", "Desi"};
constexpr uint32_t kFrameBytes = 16;
constexpr uint32_t kHeaderSize = 56;

struct FpgaProgrammer {
  CUsb* device = nullptr;
  const uint8_t* cursor = nullptr;
  uint32_t available = 0;
  uint32_t frameBytes = kFrameBytes;
  uint32_t blockStart = 0;
  uint8_t blockId = 0;
  uint32_t imageSize = kHeaderSize;
  uint32_t deviceId = 0;
  uint8_t opcode = 0;
  uint8_t tx[16] = {};
  uint8_t rx[16] = {};
  uint8_t info[16] = {};
  uint32_t frameCount = 0, frameIndex = 0;
  uint8_t error = 0;
  uint8_t entered = 0;
  const uint8_t* image = nullptr;
  uint32_t imageLength = 0;  // the bytes the caller handed over: every read stays inside them
  uint32_t lastPercent = 0, percent = 0;
  uint32_t componentCount = 0, component = 0, bitOffset = 0;
  uint8_t mode = 0;
  uint8_t started = 0;
  uint8_t action = 0;
  FpgaProgress progress = nullptr;
  void* user = nullptr;

  uint32_t Bound() const { return imageSize < imageLength ? imageSize : imageLength; }

  // ---- bridge ----
  void Poll(uint16_t index) {
    uint8_t status = 0;
    device->VenReq(UsbRequest{USB_IN, BRIDGE_STATUS, 0, index}, &status, 1, nullptr, true);
    if (status == 0x99 || (status & 0x0C) != 0) error = FPGA_ERR_BRIDGE;
  }
  void SpiWrite(uint8_t op, uint32_t bits, const uint8_t* data) {
    std::this_thread::yield();
    uint8_t buffer[1 + 16] = {op};
    const uint32_t n = bits / 8 > 16 ? 16 : bits / 8;
    if (n) std::memcpy(buffer + 1, data, n);
    UsbRequest req{USB_OUT, BRIDGE_SPI_WRITE, 0, 0};
    if (device->IsBootLoader()) req = UsbRequest{USB_OUT, USBREQ_BOOT_MEMORY, 0x8000, 0x1000};
    if (device->VenReq(req, buffer, 1 + n, nullptr, true) < 0) error = FPGA_ERR_BRIDGE;
  }
  void SpiCommand(uint32_t bits) {
    Poll(1);
    SpiWrite(opcode, bits, tx);
  }
  void Clear() {
    std::memset(tx, 0, sizeof tx);
    std::memset(rx, 0, sizeof rx);
  }
  void SpiTransfer(uint32_t sendBits, uint32_t answerBits) {
    SpiCommand(sendBits);
    Poll(3);
    Clear();
    uint8_t buffer[1 + 16] = {};
    const uint32_t n = answerBits / 8 > 16 ? 16 : answerBits / 8;
    if (device->VenReq(UsbRequest{USB_IN, BRIDGE_SPI_READ, 0, 1}, buffer, 1 + n, nullptr, true) < 0)
      error = FPGA_ERR_BRIDGE;
    opcode = buffer[0];
    std::memcpy(rx, buffer + 1, n);
  }

  // ---- image ----
  uint32_t ReadImageInt(uint32_t offset, uint32_t size) const {
    uint32_t v = 0;
    if (uint64_t(offset) + size > Bound()) return 0;
    for (uint32_t i = 0; i < size; ++i) v |= uint32_t(image[offset + i]) << (8 * i);
    return v;
  }
  // Start of block `id` (0: the image start), or false when the table does
  // not hold it.
  bool FindBlock(uint8_t id, uint32_t* start) const {
    if (id == 0) {
      *start = 0;
      return true;
    }
    const uint32_t table = ReadImageInt(IMG_TABLE, 1);
    if (table == 0) return false;
    const uint32_t entries = ReadImageInt(table - 1, 1);
    for (uint32_t k = 0; k < entries; ++k) {
      const uint32_t at = table + 9 * k;
      if (uint64_t(at) + 5 > Bound()) return false;
      if (image[at] == id) {
        *start = ReadImageInt(at + 1, 4);
        return true;
      }
    }
    return false;
  }
  const uint8_t* SelectBlock(uint8_t id, uint32_t bitOffset) {
    if (id != blockId) {
      uint32_t start = 0;
      if (!FindBlock(id, &start)) {
        available = 0;
        cursor = nullptr;
        return nullptr;
      }
      blockId = id;
      blockStart = start;
    }
    const uint64_t at = uint64_t(blockStart) + bitOffset / 8;
    if (at >= Bound()) {
      available = 0;
      cursor = nullptr;
      return nullptr;
    }
    cursor = image + at;
    available = uint32_t(Bound() - at);
    return cursor;
  }
  uint32_t ReadBlockInt(uint8_t id, uint32_t byteOffset, uint32_t size) {
    const uint8_t* p = SelectBlock(id, byteOffset * 8);
    if (!p || available < size) return 0;
    uint32_t v = 0;
    for (uint32_t i = 0; i < size; ++i) v |= uint32_t(p[i]) << (8 * i);
    return v;
  }
  // The 22-bit frame count of component c (from 1) in block 5.
  uint32_t FrameCountOf(uint32_t c) {
    const uint32_t bit = (c - 1) * 22;
    const uint32_t word = ReadBlockInt(5, bit / 8, bit % 8 + 22 > 24 ? 4 : 3);
    return (word >> (bit % 8)) & 0x3FFFFF;
  }

  // ---- steps ----
  void CheckImage() {
    bool known = false;
    for (const char* s : kSignatures) known = known || (Bound() >= 4 && std::memcmp(image, s, 4) == 0);
    if (!known) {
      error = FPGA_ERR_IMAGE;
      return;
    }
    const uint32_t n = ReadImageInt(IMG_SIZE, 4);
    if (n < 2 || n > imageLength) {  // zero, or more than the caller handed over
      error = FPGA_ERR_IMAGE;
      return;
    }
    imageSize = n;
    const uint16_t stored = uint16_t(ReadImageInt(n - 2, 2));
    if (FpgaCrc16(image, n - 2) != stored) error = FPGA_ERR_IMAGE;
  }
  void CheckDeviceId() {
    if (error) return;
    const uint32_t expected = ReadImageInt(IMG_ID, 4), mask = ReadImageInt(IMG_ID_MASK, 4);
    deviceId &= mask;
    if ((expected & mask) != deviceId) error = FPGA_ERR_ID;
  }
  void ReadDeviceInfo() {
    Clear();
    opcode = OP_INFO_LOAD;
    SpiCommand(0);
    Clear();
    opcode = OP_INFO_ROW;
    tx[0] = 0;
    SpiTransfer(128, 128);
    std::memcpy(info, rx, sizeof info);
  }
  void SendFrame(uint8_t id, uint32_t bits) {
    frameBytes = kFrameBytes;
    const uint8_t* p = SelectBlock(id, bits);
    if (available > kFrameBytes) available = kFrameBytes;
    Poll(1);
    if (!p || available < kFrameBytes) {  // the image ends inside the frame
      error = FPGA_ERR_IMAGE;
      return;
    }
    SpiWrite(opcode, 128, p);
  }
  void Prepare(uint8_t infoBit, uint8_t block, uint8_t checkOp) {
    uint32_t start = 0;
    if (error || !(info[7] & infoBit) || !FindBlock(block, &start)) return;
    opcode = OP_PREP_FRAME1;
    SendFrame(block, 0);
    opcode = OP_PREP_FRAME2;
    if (!error) SendFrame(block, 128);
    opcode = checkOp;
    if (!error) SpiTransfer(0, 8);
    if (error || (rx[0] & 3) != 1) error = FPGA_ERR_PREPARE;
  }
  void EnterProgramming() {
    ReadDeviceInfo();
    if (error) return;
    Prepare(0x02, 6, OP_PREPARE_A);
    Prepare(0x04, 7, OP_PREPARE_B);
    if (error) return;
    entered = 1;
    Clear();
    tx[0] = 0x01, tx[1] = 0x00, tx[2] = 0x00, tx[3] = 0x29;
    opcode = OP_ENTER;
    SpiTransfer(32, 32);
    if (!error && (rx[0] & 1)) error = FPGA_ERR_ENTER;
  }
  void SendMode(uint8_t m) {
    if (error) return;
    mode = m;
    Clear();
    opcode = OP_MODE;
    tx[0] = mode;
    SpiCommand(8);
  }
  void SendBlock(uint8_t id, uint32_t first) {
    bitOffset = 0;
    for (component = first; component <= componentCount && !error; ++component) {
      frameCount = FrameCountOf(component);
      lastPercent = 0;
      for (frameIndex = 1; frameIndex <= frameCount; ++frameIndex) {
        percent = uint32_t(uint64_t(frameIndex) * 99 / frameCount);
        if (percent != lastPercent) {
          if (progress) progress(int(percent), user);
          lastPercent = percent;
        }
        opcode = OP_DATA_FRAME;
        SendFrame(id, bitOffset);
        if (error) {
          Clear();
          opcode = OP_FRAME_STATUS;
          SpiTransfer(0, 64);
          if (rx[0] & 0x04) error = FPGA_ERR_FRAME;
          return;
        }
        bitOffset += 128;
      }
    }
  }
  // Actions 3 to 6: enter, mode, stream; any error becomes `code`.
  void Stream(uint8_t m, uint32_t countAt, uint32_t first, uint8_t block, uint8_t code) {
    started = 1;
    EnterProgramming();
    SendMode(m);
    componentCount = ReadImageInt(countAt, 2);
    if (!error) SendBlock(block, first);
    if (error) error = code;
  }
  uint8_t RunAction() {
    entered = 0;
    mode = 0;
    if (action < 1 || action > 7) error = FPGA_ERR_ACTION;
    if (error) return error;
    if (!started) {
      CheckImage();
      CheckDeviceId();
      if (!error) {
        switch (action) {
          case 3: {
            const uint32_t count = ReadImageInt(IMG_COUNT_A3, 2), trailing = ReadImageInt(IMG_TRAILING_A3, 2);
            Stream(1, IMG_COUNT_A3, count >= trailing ? count - trailing + 1 : 1, 9, FPGA_ERR_ACTION3);
            break;
          }
          case 4:
            Stream(1, IMG_COUNT, 1, 8, FPGA_ERR_ACTION45);
            break;
          case 5:
            Stream(2, IMG_COUNT, 1, 8, FPGA_ERR_ACTION45);
            break;
          case 6:
            Stream(0, IMG_COUNT, 1, 8, FPGA_ERR_ACTION6);
            break;
          case 7:
            started = 1;
            EnterProgramming();
            if (!error && (info[1] & 0x04)) error = FPGA_ERR_CHECK;
            if (!error) {
              Clear();
              opcode = OP_CHECK;
              tx[0] = 1;
              SpiTransfer(16, 16);
              if (rx[1] == 0x40) error = FPGA_ERR_CHECK;
            }
            break;
          default:  // 1 and 2: nothing
            break;
        }
      }
    }
    if (entered == 1) {
      opcode = OP_FINISH;
      SpiCommand(0);
      port::SleepMs(10);
      for (int i = 0; i < 2; ++i) {
        opcode = OP_RELEASE;
        SpiCommand(0);
      }
    }
    return error;
  }
};

}  // namespace

uint16_t FpgaCrc16(const uint8_t* data, uint32_t length) {
  uint16_t crc = 0;
  for (uint32_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
  }
  return crc;
}

HRESULT fw_Program(CUsb& device, uint8_t action, const uint8_t* image, uint32_t length, FpgaProgress progress,
                   void* user, uint8_t* errorOut) {
  HRESULT hr = device.VenReq(UsbRequest{USB_OUT, BRIDGE_MODE, 0, 1}, nullptr, 0, nullptr, true);
  if (hr < 0) return hr;
  FpgaProgrammer ctx;
  ctx.device = &device;
  ctx.image = image;
  ctx.imageLength = image ? length : 0;
  ctx.progress = progress;
  ctx.user = user;
  ctx.opcode = OP_IDCODE;
  ctx.SpiTransfer(0, 32);
  ctx.deviceId = uint32_t(ctx.rx[0]) | uint32_t(ctx.rx[1]) << 8 | uint32_t(ctx.rx[2]) << 16 | uint32_t(ctx.rx[3]) << 24;
  if ((ctx.deviceId & 0xfff) != 0x1cf) ctx.error = FPGA_ERR_ID;
  if (!ctx.error && (ctx.deviceId & 0x0fff0fff) == 0x0f8101cf) {
    ctx.started = 0;
    ctx.action = action;
    ctx.RunAction();
  }
  const uint8_t code = ctx.started ? ctx.error : uint8_t(FPGA_ERR_NOT_RUN);
  if (errorOut) *errorOut = code;
  if (code == 0) return device.VenReq(UsbRequest{USB_OUT, BRIDGE_MODE, 0, 0}, nullptr, 0, nullptr, true);
  BCAM_LOG_ERROR("fw_Program", "error = %u", unsigned(code));
  return code == FPGA_ERR_BRIDGE ? BRISOMATCAM_E_TIMEOUT : BRISOMATCAM_E_FAIL;
}

}  // namespace bcam
