// A CNOXAL01 or CNOXAL02 built by its factory over the simulated firmware and
// family-B bridge, on the pumped manual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/table.h"
#include "models/family_b/noxal/cnoxal01.h"
#include "models/impl_usb.h"
#include "models_usb/factory_open.h"
#include "models/model_factories.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_family_b.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_usb_transport.h"

namespace bcam::unittest {

#if defined(_WIN32)
#define NOXAL_TEST_PATH L"\\\\?\\usb#vid_0547&pid_124f#1"
#else
#define NOXAL_TEST_PATH "kj-1-3-7-0547-124f"
#endif

using WordPairs = std::vector<std::pair<uint16_t, uint16_t>>;

// A model row of the two units: product id and factory.
struct NoxalModel {
  const char* name;
  uint16_t pid;
  ModelFactory factory;
};
inline const NoxalModel kNoxal01 = {"NOXAL01", 0x124F, new_usb_NOXAL01};
inline const NoxalModel kNoxal02 = {"NOXAL02", 0x124B, new_usb_NOXAL02};
inline const NoxalModel kNoxal01Usb2 = {"NOXAL01 USB 2 row", 0x1250, new_usb_NOXAL01};
inline const NoxalModel kNoxal02Usb2 = {"NOXAL02 USB 2 row", 0x124C, new_usb_NOXAL02};

class NoxalSim {
 public:
  explicit NoxalSim(const NoxalModel& m = kNoxal01, const usbsim::SimFamilyBConfig& config = {},
                    uint16_t revision = 0x0100)
      : model_(m),
        fw(std::make_shared<usbsim::SimFirmware>(Config(m, revision))),
        bridge(std::make_shared<usbsim::SimFamilyB>(config)),
        installed_(fw) {
    fw->AttachFamilyB(bridge);
  }
  ~NoxalSim() { Close(); }

  const VaskcamModelV2* Model() const { return FindModelByPid(model_.pid); }

  // Builds the camera through the row's factory, as the open path does.
  HVaskcam Open() {
    EXPECT_NE(Model(), nullptr);
    h = OpenByFactory(model_.factory, Model(), NOXAL_TEST_PATH);
    if (h != nullptr) {
      BaseImpl* object = BaseImpl::FromHandle(h);
      device = static_cast<CNoxalSensor*>(object->UsbDevice());
      layer = object->Layer();
      this->object = object;
      bridge->SetBlockSize(device->BlockSize());
    }
    return h;
  }
  void Close() {
    if (h != nullptr) Brisomatcam_Close(h);
    h = nullptr;
  }
  CNoxalSensor& Dev() { return *device; }
  PlBase& Layer() { return *layer; }
  // The command words from write `from` on.
  WordPairs Since(size_t from) const { return bridge->Commands(from); }
  size_t Mark() const { return bridge->WriteCount(); }

  usbsim::ClockPump pump;
  std::shared_ptr<usbsim::SimFirmware> fw;
  std::shared_ptr<usbsim::SimFamilyB> bridge;
  HVaskcam h = nullptr;
  BaseImpl* object = nullptr;
  CNoxalSensor* device = nullptr;
  PlBase* layer = nullptr;

 private:
  static usbsim::SimConfig Config(const NoxalModel& m, uint16_t revision) {
    usbsim::SimConfig c;
    c.productId = m.pid;
    c.bcdDevice = revision;
    return c;
  }
  NoxalModel model_;
  usbsim::SimUsbTransport::Installed installed_;
};

// The bank write of register `reg` of bank `bank` as a command pair.
inline std::pair<uint16_t, uint16_t> BankPair(uint8_t bank, uint8_t reg, uint8_t value) {
  return {uint16_t(0x1000 | bank), uint16_t((reg << 8) | value)};
}

// The data written to `word`, in order.
inline std::vector<uint16_t> DataOf(const WordPairs& pairs, uint16_t word) {
  std::vector<uint16_t> out;
  for (const auto& [w, d] : pairs)
    if (w == word) out.push_back(d);
  return out;
}

// The pairs of a table without its sleep entries.
inline WordPairs Written(std::span<const RegPair> table) {
  WordPairs out;
  for (const RegPair& p : table)
    if (p.reg != kSleepReg) out.emplace_back(p.reg, p.value);
  return out;
}

}  // namespace bcam::unittest
