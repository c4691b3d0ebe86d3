// A USB transport whose device answers come from a fuzz input: each transfer
// takes its outcome (status, length) from the input, control reads their
// bytes too; bulk reads carry a stamp of their number. What a real USB stack guarantees holds: no
// transfer moves more bytes than asked for, and every started read completes
// exactly once (here at once, inside SubmitBulkIn). The input used up, the
// device is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz_input.h"
#include "usb/transport/transport.h"

namespace bcam::fuzz {

class ScriptedUsb final : public UsbTransport {
 public:
  explicit ScriptedUsb(FuzzInput& in) : in_(in) {}

  HRESULT Open(bool) override {
    open_ = true;
    return BRISOMATCAM_S_OK;
  }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  HRESULT ReadDeviceInfo(UsbDeviceInfo& info) override {
    info.vendorId = in_.U16();
    info.productId = in_.U16();
    info.bcdDevice = in_.U16();
    return BRISOMATCAM_S_OK;
  }

  UsbIoResult Control(const UsbSetup& setup, void* data) override {
    const bool in = (setup.requestType & 0x80) != 0;
    UsbIoResult r = Outcome(setup.length);
    if (r.ok() && in && r.transferred) in_.Fill(data, r.transferred);
    return r;
  }
  UsbIoResult BulkRead(uint8_t, void* buffer, uint32_t length, port::Event*) override {
    UsbIoResult r = Outcome(length);
    if (r.ok()) Stamp(buffer, r.transferred);
    return r;
  }
  UsbIoResult BulkWrite(uint8_t, const void*, uint32_t length) override { return Outcome(length); }

  UsbIoResult SubmitBulkIn(uint8_t, uint32_t slot, void* buffer, uint32_t length, UsbCompletionSink& sink) override {
    if (in_.Empty()) return Gone();
    // One read in eight fails to start.
    if ((in_.U8() & 7) == 7) return Failed(in_.U8());
    UsbIoResult r = Outcome(length);
    if (r.ok()) Stamp(buffer, r.transferred);
    sink.Complete(slot, r);
    return {};
  }
  UsbIoResult AbortPipe(uint8_t) override { return {}; }
  UsbIoResult ResetPipe(uint8_t) override { return (in_.U8() & 15) == 15 || in_.Empty() ? Gone() : UsbIoResult{}; }
  bool IsDeviceGone(const UsbIoResult& failure) override { return failure.status == UsbIoStatus::NoDevice; }

  uint8_t* ProvideReadBuffer(uint32_t slot, uint32_t size, bool) override {
    if (slot >= buffers_.size()) buffers_.resize(slot + 1);
    buffers_[slot].assign(size, 0);
    return buffers_[slot].data();
  }
  void ReleaseReadBuffer(uint32_t slot) override {
    if (slot < buffers_.size()) std::vector<uint8_t>().swap(buffers_[slot]);
  }

 private:
  static UsbIoResult Gone() { return {UsbIoStatus::NoDevice, 0, BRISOMATCAM_E_FAIL, 19}; }
  static UsbIoResult Failed(uint8_t code) {
    static constexpr UsbIoStatus kFailures[] = {UsbIoStatus::Timeout,  UsbIoStatus::Failure, UsbIoStatus::Stall,
                                                UsbIoStatus::NoDevice, UsbIoStatus::Aborted, UsbIoStatus::Other};
    return {kFailures[code % 6], 0, BRISOMATCAM_E_FAIL, code};
  }
  // The outcome of one transfer of `length` bytes: mostly whole, else
  // short, empty, any length up to the one asked, or a failure.
  UsbIoResult Outcome(uint32_t length) {
    if (in_.Empty()) return Gone();
    const uint8_t c = in_.U8();
    UsbIoResult r;
    if (c < 160) {
      r.transferred = length;
    } else if (c < 200) {
      r.transferred = length - std::min<uint32_t>(length, c & 31);
    } else if (c < 216) {
      r.transferred = 0;
    } else if (c < 240) {
      r.transferred = in_.U32() % (uint64_t(length) + 1);
    } else {
      return Failed(in_.U8());
    }
    return r;
  }

  void Stamp(void* buffer, uint32_t n) {
    auto* b = static_cast<uint8_t*>(buffer);
    for (uint32_t i = 0; i < n; ++i) b[i] = uint8_t(reads_ + i);
    ++reads_;
  }

  FuzzInput& in_;
  uint32_t reads_ = 0;
  bool open_ = false;
  std::vector<std::vector<uint8_t>> buffers_;
};

}  // namespace bcam::fuzz
