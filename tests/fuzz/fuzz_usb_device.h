// A CUsb over a ScriptedUsb: the device class's own code with its geometry
// (read slots, block size, family, retry count) set from the fuzz input and
// the transport's read buffers in its slots, as an open leaves them.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/models/table.h"
#include "fuzz_input.h"
#include "leap_clock.h"
#include "scripted_usb.h"
#include "support/cam_default_rows.h"
#include "usb/device/cusb.h"

namespace bcam::fuzz {

class FuzzUsb final : public testing::PureSlotStubs<CUsb> {
 public:
  FuzzUsb(FuzzInput& in, uint32_t bufferCount, uint32_t blockSize, bool c2630, uint8_t fieldCount)
      : PureSlotStubs(&resolution_, kPath), in_(in) {
    row_ = &row_storage_;
    row_storage_.field_count = fieldCount;
    bufferCount_ = bufferCount % kUsbMaxReadSlots + 1;
    blockSize_ = blockSize;
    c2630_ = c2630;
    errorBudget = int32_t(bufferCount_) + 1;
  }
  ~FuzzUsb() override { SetUsbTransportFactory(std::move(previous_)); }

  // The handle (device information from the input) and the read buffers.
  bool Open() {
    if (NewHandle() < 0) return false;
    for (uint32_t i = 0; i < bufferCount_; ++i) {
      readBuffers_[i] = transport_->ProvideReadBuffer(i, blockSize_ ? blockSize_ : 1, false);
      providedBuffers_[i] = true;
    }
    return true;
  }

 private:
  static constexpr BrisomatcamChar kPath[] = {'k', 'j', '-', '1', '-', '3', '-', '7', '-', '0',
                                              '5', '4', '7', '-', '6', '8', '0', '1', 0};
  FuzzInput& in_;
  UsbTransportFactory previous_ = SetUsbTransportFactory(
      [this](const IdText&) -> std::unique_ptr<UsbTransport> { return std::make_unique<ScriptedUsb>(in_); });
  uint8_t resolution_ = 0;
  ModelRow row_storage_{};
  LeapClock clock_;
  port::ScopedClock scoped_{clock_};
};

}  // namespace bcam::fuzz
