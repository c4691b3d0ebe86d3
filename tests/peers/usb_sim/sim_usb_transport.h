// SimUsbTransport: the transport seam over a SimFirmware, with the
// asynchronous frame-pipe reads served in submission order by a worker
// thread (so completions arrive on another thread, as on real stacks).
//
// A read the firmware has nothing for (no packet, trigger mode without a
// trigger) stays in flight until AbortPipe, or until Kick() after the test
// changed the firmware (for example Trigger()).
//
// Install for every CUsb of a test with SimUsbTransport::Install(firmware).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "usb/transport/transport.h"
#include "peers/usb_sim/sim_firmware.h"

namespace bcam::usbsim {

class SimUsbTransport final : public UsbTransport {
 public:
  explicit SimUsbTransport(std::shared_ptr<SimFirmware> firmware);
  ~SimUsbTransport() override;

  HRESULT Open(bool trivial) override;
  void Close() override;
  bool IsOpen() const override;
  HRESULT ReadDeviceInfo(UsbDeviceInfo& info) override;
  UsbIoResult Control(const UsbSetup& setup, void* data) override;
  UsbIoResult BulkRead(uint8_t endpoint, void* buffer, uint32_t length, port::Event* stop) override;
  UsbIoResult BulkWrite(uint8_t endpoint, const void* data, uint32_t length) override;
  UsbIoResult SubmitBulkIn(uint8_t endpoint, uint32_t slot, void* buffer, uint32_t length,
                           UsbCompletionSink& sink) override;
  UsbIoResult AbortPipe(uint8_t endpoint) override;
  UsbIoResult ResetPipe(uint8_t endpoint) override;
  bool IsDeviceGone(const UsbIoResult& failure) override;
  HRESULT SetUpInterface() override;  // counted only

  // Lets the worker look again at a read the firmware held back.
  void Kick();
  // Whether some simulated transport has a read it can serve right now (the
  // clock pump does not move time then).
  static bool AnyBusy();
  // Counts of pipe operations (for tests).
  uint32_t Aborts() const;
  uint32_t Resets() const;
  uint32_t InterfaceSetUps() const;

  // Makes every CUsb of the process open `firmware` through a new
  // SimUsbTransport; the previous factory comes back when the guard ends.
  class Installed {
   public:
    explicit Installed(std::shared_ptr<SimFirmware> firmware);
    ~Installed();
    SimUsbTransport* Last() const { return *last_; }

   private:
    UsbTransportFactory previous_;
    std::shared_ptr<SimUsbTransport*> last_;
  };

 private:
  struct Read {
    uint32_t slot;
    uint8_t endpoint;
    uint8_t* buffer;
    uint32_t length;
    UsbCompletionSink* sink;
  };
  void Worker();
  static UsbIoResult Result(const SimXfer& x);

  std::shared_ptr<SimFirmware> fw_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Read> reads_;
  bool open_ = false;
  bool quit_ = false;
  bool parked_ = false;      // the worker waits for a held read
  bool completing_ = false;  // the worker hands a completion over
  uint64_t kicks_ = 0;
  uint32_t aborts_ = 0;
  uint32_t interfaceSetUps_ = 0;
  uint32_t resets_ = 0;
  std::thread worker_;
};

}  // namespace bcam::usbsim
