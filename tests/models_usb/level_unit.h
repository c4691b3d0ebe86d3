// A test-only model over the CKORVE06 sensor programs with small output
// sizes, on a row of its own whose flags the test adds (hardware level
// range, ISP, monochrome) and whose first resolution it may choose, behind
// a firmware that models the image processor and the level-range registers
// and trailers (SimIsp). No static row has those flags; this one is reached
// through the library's C functions linked into the test program.
//
//   LevelUnit unit(MODEL_FLAG_MONO | MODEL_FLAG_LEVELRANGE_HARDWARE);
//   HVaskcam h = unit.Open();  // the row's factory over the firmware
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brisomatcam.h"
#include "camera/object/base_impl.h"
#include "foundation/implcfg.h"
#include "foundation/model_flags.h"
#include "foundation/model_table.h"
#include "models/ckorve06.h"
#include "models/impl_usb.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_isp.h"
#include "peers/usb_sim/sim_scene.h"
#include "peers/usb_sim/sim_sensor.h"
#include "peers/usb_sim/sim_usb_transport.h"

namespace bcam::leveltest {

inline KorveUnitData SmallKorveData() {
  KorveUnitData d = kKorve06Data;
  constexpr uint16_t kSizes[3][2] = {{640, 480}, {320, 240}, {160, 120}};
  for (int i = 0; i < 3; ++i) {
    d.modes[i].width = kSizes[i][0];
    d.modes[i].height = kSizes[i][1];
  }
  return d;
}
inline const KorveUnitData kSmallKorveData = SmallKorveData();

// Without the model's default linear table: the samples reach the level
// range as the sensor sent them.
class CSmallKorve : public DataUnit<CKorveSensor, kSmallKorveData> {
 public:
  using DataUnit::DataUnit;
  static const uint8_t* DefaultLinearTable() { return nullptr; }
};

#if defined(_WIN32)
#define LEVEL_UNIT_TEXT(s) L##s
#define LEVEL_UNIT_PATH L"\\\\?\\usb#vid_0547&pid_6801#1"
#else
#define LEVEL_UNIT_TEXT(s) s
#define LEVEL_UNIT_PATH "kj-1-3-7-0547-6801"
#endif

// The CKORVE06 row with the unit's sizes (the first one the test's) and the
// added flags; monochrome rows have no mosaic.
struct LevelRow {
  LevelRow(uint64_t flags, uint32_t width, uint32_t height) : res{{width, height, 30, 1, 1}, {320, 240, 60, 2, 1}} {
    row = *RowOf(FindModelByPid(0x6801));
    row.factory = &NewUsb<CSmallKorve>;
    row.model.name = LEVEL_UNIT_TEXT("LevelKorve");
    row.model_class = "LEVELKORVE";
    row.model.flag |= flags;
    row.model.preview = row.model.still = 2;
    row.res = res;
    row.default_res = 0;
    row.max_width = row.max_height = row.frame_bytes = 0;
    if (flags & MODEL_FLAG_MONO) {
      row.bayer = 4;
      row.curve = 0;
    }
    CompleteModelInfo(&row.model, false);
  }
  LevelRow(const LevelRow&) = delete;
  LevelRow& operator=(const LevelRow&) = delete;
  const VaskcamModelV2* Model() const { return &row.model; }

  ResolutionEntry res[2];
  ModelRow row;
};

class LevelUnit {
 public:
  explicit LevelUnit(uint64_t flags, uint32_t width = 640, uint32_t height = 480,
                     std::shared_ptr<const usbsim::SimScene> scene = nullptr)
      : row(flags, width, height), fw(std::make_shared<usbsim::SimFirmware>(FirmwareConfig())), installed_(fw) {
    usbsim::SimSensorConfig config;
    config.scene = std::move(scene);
    sensor = std::make_shared<usbsim::SimSensor>(config);
    fw->AttachSensor(sensor);
    isp.Attach(*fw);
    // Only a camera applying the level range itself sends the trailer.
    isp.SetTrailer((flags & MODEL_FLAG_LEVELRANGE_HARDWARE) != 0);
  }
  ~LevelUnit() { Close(); }

  // Opens with a store that has a tree (the EEPROM back-end), so that the
  // stored level range is kept and restored.
  HVaskcam Open() {
    const OpenContext ctx{LEVEL_UNIT_PATH};
    h = row.row.factory(&ctx, new Implcfg(CfgModel{"LevelKorve"}, LEVEL_UNIT_TEXT("eeprom")), row.Model());
    if (h != nullptr) sensor->SetBlockSize(Object().UsbDevice()->BlockSize());
    return h;
  }
  void Close() {
    if (h != nullptr) Brisomatcam_Close(h);
    h = nullptr;
  }
  BaseImpl& Object() { return *BaseImpl::FromHandle(h); }
  PlBase& Layer() { return *Object().Layer(); }
  Implcfg& Store() { return *Object().Cfg(); }

  usbsim::ClockPump pump;
  LevelRow row;
  std::shared_ptr<usbsim::SimFirmware> fw;
  std::shared_ptr<usbsim::SimSensor> sensor;
  usbsim::SimIsp isp;
  HVaskcam h = nullptr;

 private:
  static usbsim::SimConfig FirmwareConfig() {
    usbsim::SimConfig c;
    c.productId = 0x6801;
    return c;
  }
  usbsim::SimUsbTransport::Installed installed_;
};

}  // namespace bcam::leveltest
