// The simulated cameras: one row per built model unit, the table that the
// unit bench (tests/models_usb), the simulated camera of the whole road
// (support/road_firmware.h) and the simulated-camera runner (examples/
// simcam) read. A row names the model class, the product id of its main
// model row (a USB 2 twin has its own id and the same class), the class's
// factory and the simulated peer that plays its sensor and bridge:
//   Sensor   the family-A sensor behind the firmware (peers/usb_sim/
//            sim_sensor.h), filmed through the read-out of its class
//            (sim_korve_readout.h)
//   C2630    the C2630 bridge and its sensor (sim_c2630.h)
//   FrameGate the frame-gate bridge and its sensor (sim_frame_gate.h),
//            filmed through the frame its registers describe
//   FamilyB  the family-B bridge (sim_family_b.h) with the profile of its
//            class (family_b/profile.h), filmed through the profile's
//            read-out
// A unit that is built adds its row here, and the profile or read-out its
// peer needs.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/models/table.h"
#include "models/model_factories.h"

namespace bcam::test {

enum class SimPeer : uint8_t { Sensor, C2630, FamilyB, FrameGate };

struct SimModel {
  const char* modelClass;
  uint16_t productId;
  ModelFactory factory;
  SimPeer peer;
};

inline constexpr SimModel kSimModels[] = {
    {"KORVE06", 0x6801, new_usb_KORVE06, SimPeer::Sensor},
    {"KORVE07", 0x6901, new_usb_KORVE07, SimPeer::Sensor},
    {"KORVE08", 0x6010, new_usb_KORVE08, SimPeer::Sensor},
    {"KORVE06V4", 0x13A5, new_usb_KORVE06V4, SimPeer::C2630},
    {"KORVE07V4", 0x13A6, new_usb_KORVE07V4, SimPeer::C2630},
    {"KORVE08V4", 0x137E, new_usb_KORVE08V4, SimPeer::C2630},
    {"QX02V4", 0x1349, new_usb_QX02V4, SimPeer::C2630},
    {"QX03", 0x134A, new_usb_QX03, SimPeer::C2630},
    {"NOXAL01", 0x124F, new_usb_NOXAL01, SimPeer::FamilyB},
    {"NOXAL02", 0x124B, new_usb_NOXAL02, SimPeer::FamilyB},
    {"FENRI01", 0x1144, new_usb_FENRI01, SimPeer::FamilyB},
    {"FENRI01V3", 0x14D2, new_usb_FENRI01V3, SimPeer::FamilyB},
    {"NOXAL04", 0x12F6, new_usb_NOXAL04, SimPeer::FamilyB},
    {"NOXAL04V4", 0x1449, new_usb_NOXAL04V4, SimPeer::FamilyB},
    {"GARPO07", 0x1328, new_usb_GARPO07, SimPeer::FamilyB},
    {"GARPO05", 0x1217, new_usb_GARPO05, SimPeer::FamilyB},
    {"GARPO05V2", 0x134B, new_usb_GARPO05V2, SimPeer::FamilyB},
    {"WERTO01V2", 0x15FF, new_usb_WERTO01V2, SimPeer::FamilyB},
    {"WERTO02", 0x1501, new_usb_WERTO02, SimPeer::FamilyB},
    {"NOXAL01V4", 0x14F3, new_usb_NOXAL01V4, SimPeer::FamilyB},
    {"NOXAL02V4", 0x14F1, new_usb_NOXAL02V4, SimPeer::FamilyB},
    {"NOXAL03", 0x1247, new_usb_NOXAL03, SimPeer::FamilyB},
    {"NOXAL03V4", 0x13E6, new_usb_NOXAL03V4, SimPeer::FamilyB},
    {"GARPO01", 0x11C0, new_usb_GARPO01, SimPeer::FamilyB},
    {"GARPO03", 0x1138, new_usb_GARPO03, SimPeer::FamilyB},
    {"GARPO04", 0x111C, new_usb_GARPO04, SimPeer::FamilyB},
    {"GARPO04V2", 0x114C, new_usb_GARPO04V2, SimPeer::FamilyB},
    {"GARPO09", 0x13AD, new_usb_GARPO09, SimPeer::FamilyB},
    {"GARPO08", 0x1256, new_usb_GARPO08, SimPeer::FamilyB},
    {"GARPO02", 0x1304, new_usb_GARPO02, SimPeer::FamilyB},
    {"GARPO06", 0x1388, new_usb_GARPO06, SimPeer::FamilyB},
    {"KORVE02", 0x6130, new_usb_KORVE02, SimPeer::Sensor},
    {"KORVE04", 0x6310, new_usb_KORVE04, SimPeer::Sensor},
    {"KORVE03", 0x6201, new_usb_KORVE03, SimPeer::Sensor},
    {"KORVE05", 0x6510, new_usb_KORVE05, SimPeer::Sensor},
    {"KORVE01", 0x6035, new_usb_KORVE01, SimPeer::Sensor},
    {"QX01", 0x1187, new_usb_QX01, SimPeer::Sensor},
    {"QX01V2", 0x1236, new_usb_QX01V2, SimPeer::C2630},
    {"QX02", 0x1188, new_usb_QX02, SimPeer::Sensor},
    {"KORVE05V4", 0x137B, new_usb_KORVE05V4, SimPeer::C2630},
    {"QX01V4", 0x1346, new_usb_QX01V4, SimPeer::C2630},
    {"QX01V5", 0x1380, new_usb_QX01V5, SimPeer::Sensor},
    {"QX02V2", 0x1237, new_usb_QX02V2, SimPeer::C2630},
    {"KORVE02V2", 0x11FC, new_usb_KORVE02V2, SimPeer::Sensor},
    {"KORVE02V3", 0x151B, new_usb_KORVE02V3, SimPeer::C2630},
    {"KORVE09", 0x6014, new_usb_KORVE09, SimPeer::Sensor},
    {"DALMO01", 0x1106, new_usb_DALMO01, SimPeer::FrameGate},
    {"QX04", 0x1189, new_usb_QX04, SimPeer::FrameGate},
    {"DALMO02", 0x1107, new_usb_DALMO02, SimPeer::FrameGate},
    {"DALMO02V2", 0x1381, new_usb_DALMO02V2, SimPeer::FrameGate},
    {"WERTO01", 0x1142, new_usb_WERTO01, SimPeer::Sensor},
    {"JOLVI01", 0x3018, new_usb_JOLVI01, SimPeer::Sensor},
};

// The row of a model class ("NOXAL04"), or null.
inline const SimModel* SimModelOfClass(const char* modelClass) {
  if (modelClass == nullptr) return nullptr;
  for (const SimModel& m : kSimModels)
    if (std::strcmp(m.modelClass, modelClass) == 0) return &m;
  return nullptr;
}

// The row of the model a product id belongs to (main rows and twins), or null.
inline const SimModel* SimModelOfProduct(uint16_t productId) {
  const VaskcamModelV2* model = FindModelByPid(productId);
  return model != nullptr ? SimModelOfClass(RowOf(model)->model_class) : nullptr;
}

}  // namespace bcam::test
