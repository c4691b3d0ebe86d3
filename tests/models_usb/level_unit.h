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
#include "foundation/store/implcfg.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "models/korve_window/ckorve06.h"
#include "models/impl_usb.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_isp.h"
#include "peers/usb_sim/sim_scene.h"
#include "peers/usb_sim/sim_sensor.h"
#include "peers/usb_sim/sim_usb_transport.h"
#include "support/small_korve.h"

namespace bcam::leveltest {

// Without the model's default linear table: the samples reach the level
// range as the sensor sent them.
class CSmallKorve : public DataUnit<CKorveSensor, test::kSmallKorveData> {
 public:
  using DataUnit::DataUnit;
  static const uint8_t* DefaultLinearTable() { return nullptr; }
};

// The CKORVE06 row with the unit's sizes (the first one the test's) and the
// added flags; monochrome rows have no mosaic.
struct LevelRow {
  LevelRow(uint64_t flags, uint32_t width, uint32_t height) : res{{width, height, 30, 1, 1}, {320, 240, 60, 2, 1}} {
    row = *RowOf(FindModelByPid(0x6801));
    row.factory = &NewUsb<CSmallKorve>;
    row.model.name = SMALL_KORVE_TEXT("LevelKorve");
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

class LevelUnit : public test::SmallKorveBench {
 public:
  explicit LevelUnit(uint64_t flags, uint32_t width = 640, uint32_t height = 480,
                     std::shared_ptr<const usbsim::SimScene> scene = nullptr)
      : SmallKorveBench(std::move(scene)), row(flags, width, height) {
    isp.Attach(*fw);
    // Only a camera applying the level range itself sends the trailer.
    isp.SetTrailer((flags & MODEL_FLAG_LEVELRANGE_HARDWARE) != 0);
  }
  ~LevelUnit() { Close(); }

  // Opens with a store that has a tree (the EEPROM back-end), so that the
  // stored level range is kept and restored.
  HVaskcam Open() {
    const OpenContext ctx{SMALL_KORVE_PATH};
    h = row.row.factory(&ctx, new Implcfg(CfgModel{"LevelKorve"}, SMALL_KORVE_TEXT("eeprom")), row.Model());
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

  LevelRow row;
  usbsim::SimIsp isp;
  HVaskcam h = nullptr;
};

}  // namespace bcam::leveltest
