// An accessory opened through its row's factory over the simulated firmware
// with the accessory's own simulated part, on the pumped clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "camera/object/base_impl.h"
#include "foundation/ids/camera_id.h"
#include "foundation/store/eeprom_cfg_blob.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/table.h"
#include "models/model_factories.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_accessories.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_usb_transport.h"
#include "usb/device/cam.h"

namespace bcam::accessorytest {

struct Cmd {
  uint16_t command, data;
  bool operator==(const Cmd&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Cmd& c) {
  return o << "{0x" << std::hex << c.command << ", 0x" << c.data << std::dec << "}";
}

// An EEPROM over a byte vector (the simulated firmware's).
class VectorEeprom final : public EepromPort {
 public:
  explicit VectorEeprom(std::vector<uint8_t>& bytes) : b_(bytes) {}
  int32_t read(uint32_t a, void* buf, uint32_t n) override {
    if (uint64_t(a) + n > b_.size()) return 0;
    std::memcpy(buf, b_.data() + a, n);
    return int32_t(n);
  }
  HRESULT write(uint32_t a, const void* d, uint32_t n) override {
    if (uint64_t(a) + n > b_.size()) return BRISOMATCAM_E_INVALIDARG;
    std::memcpy(b_.data() + a, d, n);
    return BRISOMATCAM_S_OK;
  }
  uint32_t size() override { return uint32_t(b_.size()); }

 private:
  std::vector<uint8_t>& b_;
};

class AccessorySim {
 public:
  AccessorySim(uint16_t pid, ModelFactory factory, std::shared_ptr<usbsim::SimAccessory> part)
      : pid_(pid),
        factory_(factory),
        fw(std::make_shared<usbsim::SimFirmware>(Config(pid))),
        part(std::move(part)),
        installed_(fw) {
    this->part->Install(*fw);
  }
  ~AccessorySim() { Close(); }

  HVaskcam Open() {
    const VaskcamModelV2* record = FindModelByPid(pid_);
    EXPECT_NE(record, nullptr);
    if (record == nullptr) return nullptr;
    std::string name;
    for (const BrisomatcamChar* p = record->name; *p != 0; ++p) name.push_back(char(*p));
    const IdText path = Path();
    const OpenContext ctx{path.c_str()};
    h = factory_(&ctx, new Implcfg(CfgModel{name}, nullptr), record);
    return h;
  }
  void Close() {
    if (h != nullptr) Brisomatcam_Close(h);
    h = nullptr;
  }
  HRESULT OpenResult() const { return BaseImpl::FromHandle(h)->Device()->hrOpen; }
  template <class D>
  D& Device() {
    return *dynamic_cast<D*>(BaseImpl::FromHandle(h)->Device());
  }
  // The settings blob in the device's EEPROM, as the device class keeps it.
  void StoreBlob(uint8_t version, const void* data, uint32_t length, uint32_t maxBlob) {
    VectorEeprom e(fw->Eeprom());
    SaveEEPROMCfg(e, version, data, length, maxBlob);
  }
  EepromCfg StoredBlob() {
    VectorEeprom e(fw->Eeprom());
    return LoadEEPROMCfg(e);
  }
  // The accessory commands (request 0x0d) the firmware saw since the last clear.
  std::vector<Cmd> Commands() const {
    std::vector<Cmd> out;
    for (const usbsim::SimCommand& c : fw->Commands())
      if (c.request == 0x0D) out.push_back(Cmd{uint16_t(c.code << 8 | c.sub), c.value});
    return out;
  }

  usbsim::ClockPump pump;
  std::shared_ptr<usbsim::SimFirmware> fw;
  std::shared_ptr<usbsim::SimAccessory> part;
  HVaskcam h = nullptr;

 private:
  IdText Path() const {
    char text[64];
#if defined(_WIN32)
    std::snprintf(text, sizeof(text), "\\\\?\\usb#vid_0547&pid_%04x#1", pid_);
#else
    std::snprintf(text, sizeof(text), "kj-1-3-7-0547-%04x", pid_);
#endif
    return IdText(text, text + std::strlen(text));
  }
  static usbsim::SimConfig Config(uint16_t pid) {
    usbsim::SimConfig c;
    c.productId = pid;
    c.eepromSize = 0x400;
    return c;
  }
  uint16_t pid_;
  ModelFactory factory_;
  usbsim::SimUsbTransport::Installed installed_;
};

}  // namespace bcam::accessorytest
