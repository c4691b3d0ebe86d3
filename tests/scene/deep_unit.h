// A test-only model unit over the simulated firmware: the CKORVE06 sensor
// programs with 16-bit samples holding 12 significant bits and smaller
// output sizes, on a colour row
// (RGGB) and a monochrome row of its own (640 x 480 and 320 x 240, both
// still resolutions). The built units are 8-bit colour only; this one takes
// the 16-bit pipeline runs through the camera object.
//
//   DeepUnit unit(false);           // colour; true: monochrome
//   HVaskcam h = unit.Open();       // the row's factory over the firmware
//
// The unit lives in this program: its camera is reached through the
// library's C functions linked into it, on the pumped manual clock.
#pragma once

#include <memory>
#include <string>

#include "brisomatcam.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "models/korve_window/ckorve06.h"
#include "models/impl_usb.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_scene.h"
#include "peers/usb_sim/sim_sensor.h"
#include "peers/usb_sim/sim_usb_transport.h"
#include "support/small_korve.h"

namespace bcam::scenetest {

class CDeepKorve : public DataUnit<CKorveSensor, test::kSmallKorveData> {
 public:
  using DataUnit::DataUnit;
  static uint32_t FrameBytes(uint32_t width, uint32_t height) { return width * height * 2; }
  static const uint8_t* DefaultLinearTable() { return nullptr; }
};

// The unit's model row: the CKORVE06 row with 12-bit samples in place of
// 8-bit ones and its own sizes; monochrome without a mosaic.
struct DeepRow {
  explicit DeepRow(bool mono) : res{{640, 480, 30, 1, 1}, {320, 240, 60, 2, 1}} {
    row = *RowOf(FindModelByPid(0x6801));
    row.factory = &NewUsb<CDeepKorve>;
    row.model.name = mono ? SMALL_KORVE_TEXT("DeepKorve12M") : SMALL_KORVE_TEXT("DeepKorve12C");
    row.model_class = mono ? "DEEPKORVE12M" : "DEEPKORVE12C";
    row.model.flag = (row.model.flag & ~MODEL_FLAG_RAW8) | MODEL_FLAG_RAW12 | (mono ? MODEL_FLAG_MONO : 0);
    row.model.preview = row.model.still = 2;
    row.res = res;
    row.default_res = 1;
    row.max_width = row.max_height = row.frame_bytes = 0;
    row.bayer = mono ? 4 : 1;
    if (mono) row.curve = 0;
    CompleteModelInfo(&row.model, false);
  }
  DeepRow(const DeepRow&) = delete;
  DeepRow& operator=(const DeepRow&) = delete;
  const VaskcamModelV2* Model() const { return &row.model; }

  ResolutionEntry res[2];
  ModelRow row;
};

class DeepUnit : public test::SmallKorveBench {
 public:
  explicit DeepUnit(bool mono) : DeepUnit(mono, std::make_shared<usbsim::SimScene>(mono ? 4 : 1, 12)) {}
  ~DeepUnit() { Close(); }

  HVaskcam Open() {
    std::string name;
    for (const BrisomatcamChar* p = row.row.model.name; *p != 0; ++p) name.push_back(char(*p));
    const OpenContext ctx{SMALL_KORVE_PATH};
    h = row.row.factory(&ctx, new Implcfg(CfgModel{name}, nullptr), row.Model());
    if (h != nullptr) sensor->SetBlockSize(BaseImpl::FromHandle(h)->UsbDevice()->BlockSize());
    return h;
  }
  void Close() {
    if (h != nullptr) Brisomatcam_Close(h);
    h = nullptr;
  }
  BaseImpl& Object() { return *BaseImpl::FromHandle(h); }

  DeepRow row;
  std::shared_ptr<const usbsim::SimScene> scene;
  HVaskcam h = nullptr;

 private:
  DeepUnit(bool mono, std::shared_ptr<const usbsim::SimScene> s) : SmallKorveBench(s), row(mono), scene(std::move(s)) {}
};

}  // namespace bcam::scenetest
