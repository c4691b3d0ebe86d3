// The SPI bridge of the simulated firmware (see sim_spi_bridge.h).
#include "peers/usb_sim/sim_spi_bridge.h"

#include <algorithm>
#include <cstring>

namespace bcam::usbsim {

std::shared_ptr<SimSpiBridge> SimSpiBridge::Attach(SimFirmware& fw) {
  auto bridge = std::make_shared<SimSpiBridge>();
  // The extension's copy of the pointer keeps the bridge alive for as long as the firmware holds
  // it, even if the caller drops its own.
  fw.AddExtension(
      [bridge](const UsbSetup& s, uint8_t* data, SimXfer& answer) { return bridge->Control(s, data, answer); });
  return bridge;
}

bool SimSpiBridge::ProgrammingMode() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return programming_;
}

std::vector<SimSpiWrite> SimSpiBridge::Writes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writes_;
}

std::vector<std::vector<uint8_t>> SimSpiBridge::Frames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::vector<uint8_t>> out;
  for (const SimSpiWrite& w : writes_)
    if (w.opcode == 0xEE) out.push_back(w.data);
  return out;
}

bool SimSpiBridge::Control(const UsbSetup& s, uint8_t* data, SimXfer& answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool in = (s.requestType & 0x80) != 0;
  // Cuts the answer to the length the request asked for, so a host wanting 4 bytes of the 17-byte
  // read gets the first 4.
  auto reply = [&](const uint8_t* bytes, uint32_t n) {
    n = std::min<uint32_t>(n, s.length);
    std::memcpy(data, bytes, n);
    answer = SimXfer{UsbIoStatus::Ok, n};
    return true;
  };
  // Request 0xA0 counts as an SPI write only with this value and index; any other falls through to
  // false.
  const bool spiWrite = !in && (s.request == 0x31 || (s.request == 0xA0 && s.value == 0x8000 && s.index == 0x1000));
  if (!in && s.request == 0x35) {
    programming_ = s.index == 1;
    answer = SimXfer{};
    return true;
  }
  if (in && s.request == 0x34) {
    uint8_t status = statusByte;
    // dataFrames_ counts frames already received. With failAtFrame = 3, polls at index 1 fail once
    // two 0xEE writes are in and until the third arrives.
    if (failAtFrame && s.index == 1 && dataFrames_ + 1 == failAtFrame) status = failStatus;
    return reply(&status, 1);
  }
  if (spiWrite && s.length >= 1) {
    lastOpcode_ = data[0];
    writes_.push_back(SimSpiWrite{s.request, data[0], std::vector<uint8_t>(data + 1, data + s.length)});
    if (lastOpcode_ == 0xEE) ++dataFrames_;
    answer = SimXfer{UsbIoStatus::Ok, s.length};
    return true;
  }
  if (in && s.request == 0x32) {
    // Byte 0 echoes the opcode and the rest starts as zeros, which is the whole answer to an
    // opcode without a case.
    uint8_t out[17] = {lastOpcode_};
    switch (lastOpcode_) {
      case 0x0F:
        // Lowest byte first: 0x0f8101cf goes out as cf 01 81 0f.
        for (int i = 0; i < 4; ++i) out[1 + i] = uint8_t(idCode >> (8 * i));
        break;
      case 0xF2:
        std::memcpy(out + 1, info, 16);
        break;
      case 0xA8:
      case 0xAA:
        out[1] = 1;
        break;
      default:
        break;
    }
    return reply(out, sizeof out);
  }
  return false;
}

}  // namespace bcam::usbsim
