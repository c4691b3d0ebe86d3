// A camera with I/O lines for the tests: no static row has them, so a test
// row copies the CKORVE06 row with three I/O lines, software and external
// trigger and self trigger, over a test unit deriving that sensor class and
// the USB I/O controller (50 ticks per microsecond); like a unit with a self
// trigger, it switches the device's self triggering with the trigger mode
// where it applies the mode and before its streams start. Built through its factory over the simulated
// firmware with its I/O block and self trigger.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "models/korve_window/ckorve06.h"
#include "models/impl_usb.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_io_block.h"
#include "peers/usb_sim/sim_self_trigger.h"
#include "peers/usb_sim/sim_sensor.h"
#include "peers/usb_sim/sim_usb_transport.h"
#include "usb/io/cio_usb.h"

namespace bcam::iotest {

#if defined(_WIN32)
#define IO_TEST_PATH L"\\\\?\\usb#vid_0547&pid_6e01#1"
#else
#define IO_TEST_PATH "kj-1-3-7-0547-6e01"
#endif

inline constexpr uint16_t kIoTestPid = 0x6E01;
inline constexpr unsigned kIoLines = 3;

class CIoTestUnit : public CKORVE06, public CIoUsb {
 public:
  CIoTestUnit(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
      : CKORVE06(model, cfg, path), CIoUsb(*this, 50.0) {}
  uint64_t GetCaps() override { return CKORVE06::GetCaps() | CAM_CAP_UART_IO | CAM_CAP_EXPO_ACTIVE_IO; }
  HRESULT bPreStart() override { return WithSelfTriggerMode(CKORVE06::bPreStart()); }
  HRESULT bSetTrigger(uint8_t previousMode) override {
    return WithSelfTriggerMode(CKORVE06::bSetTrigger(previousMode));
  }

 private:
  HRESULT WithSelfTriggerMode(HRESULT hr) {
    if (hr < 0) return hr;
    const HRESULT mode = ApplySelfTriggerMode(triggerMode);
    return mode < 0 ? mode : hr;
  }
};

inline HVaskcam NewIoTestUnit(const OpenContext* ctx, Implcfg* cfg, const VaskcamModelV2* model) {
  return NewUsb<CIoTestUnit>(ctx, cfg, model);
}

inline const VaskcamModelV2* IoTestModel() {
  static const VaskcamModelV2* model = [] {
    const VaskcamModelV2* base = FindModelByPid(0x6801);
    ModelRow* row = base != nullptr ? ClaimModelRow() : nullptr;
    if (row == nullptr) return static_cast<const VaskcamModelV2*>(nullptr);
    const char* cls = RowOf(base)->model_class;
    *row = *RowOf(base);
    row->model_class = nullptr;
    row->factory = &NewIoTestUnit;
    row->model.ioctrol = kIoLines;
    row->model.flag |= MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_TRIGGER_EXTERNAL | MODEL_FLAG_SELFTRIGGER;
    row->pid[0] = kIoTestPid;
    row->pid[1] = row->pid[2] = 0;
    CompleteModelInfo(&row->model, false);
    row->model_class = cls;
    return static_cast<const VaskcamModelV2*>(&row->model);
  }();
  return model;
}

// The simulated camera with its I/O block, and the test unit opened on it.
class IoSim {
 public:
  IoSim()
      : fw(std::make_shared<usbsim::SimFirmware>(Config())),
        sensor(std::make_shared<usbsim::SimSensor>(usbsim::SimSensorConfig{})),
        io(std::make_shared<usbsim::SimIoBlock>()),
        selfTrigger(std::make_shared<usbsim::SimSelfTrigger>()),
        installed_(fw) {
    fw->AttachSensor(sensor);
    fw->AttachIoBlock(io);
    fw->AttachSelfTrigger(selfTrigger);
  }
  ~IoSim() { Close(); }

  // Opens the test unit; `options`: the store's option text (may be empty).
  HVaskcam Open(const std::string& options = {}) {
    const VaskcamModelV2* model = IoTestModel();
    EXPECT_NE(model, nullptr);
    if (model == nullptr) return nullptr;
    IdText text;
    for (char c : options) text.push_back(BrisomatcamChar(c));
    const OpenContext ctx{IO_TEST_PATH};
    h = RowOf(model)->factory(&ctx, new Implcfg(CfgModel{"IoTest"}, options.empty() ? nullptr : text.c_str()), model);
    if (h != nullptr) {
      camera = BaseImpl::FromHandle(h);
      unit = static_cast<CIoTestUnit*>(camera->UsbDevice());
    }
    return h;
  }
  void Close() {
    if (h != nullptr) Brisomatcam_Close(h);
    h = nullptr;
    camera = nullptr;
    unit = nullptr;
  }
  // The decoded I/O command words (0xecNN) since `from`, as (word, value).
  std::vector<std::pair<uint16_t, uint16_t>> IoCommands(size_t from = 0) const {
    std::vector<std::pair<uint16_t, uint16_t>> out;
    const auto all = fw->Commands();
    for (size_t i = from; i < all.size(); ++i)
      if (all[i].code == 0xec) out.emplace_back(uint16_t(0xec00 | all[i].sub), all[i].value);
    return out;
  }
  size_t Mark() const { return fw->Commands().size(); }

  usbsim::ClockPump pump;
  std::shared_ptr<usbsim::SimFirmware> fw;
  std::shared_ptr<usbsim::SimSensor> sensor;
  std::shared_ptr<usbsim::SimIoBlock> io;
  std::shared_ptr<usbsim::SimSelfTrigger> selfTrigger;
  HVaskcam h = nullptr;
  BaseImpl* camera = nullptr;
  CIoTestUnit* unit = nullptr;

 private:
  static usbsim::SimConfig Config() {
    usbsim::SimConfig c;
    c.productId = kIoTestPid;
    return c;
  }
  usbsim::SimUsbTransport::Installed installed_;
};

using Words = std::vector<std::pair<uint16_t, uint16_t>>;

}  // namespace bcam::iotest
