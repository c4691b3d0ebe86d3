// The parameter map of the GigE camera object against the simulated camera:
// every slot puts its para with its values cut to their widths, or answers
// E_NOTIMPL without traffic when its gate fails; range checks, reads and
// the storage transfers against the camera's memory. The table itself is
// checked on every build, the slots against the camera on Linux.
#include <functional>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera_fixture.h"
#include "gige/camera/param_map.h"
#include "peers/gige_sim/sim_profile.h"
#include "usb/device/cam.h"

namespace bcam {
namespace {

using namespace gigesim;

// A camera that lists every gated para and has every gating flag.
SimCameraProfile EverythingCamera() {
  SimCameraProfile p = SimColourCamera();
  p.flags |= SimBit(10) | SimBit(17) | SimBit(26) | SimBit(38) | SimBit(40) | SimBit(42) | SimBit(43);
  p.model = "SIMCAM-ALL";  // a model row of its own
  p.flags2 |= 1u << 6;     // the camera resets its own defect table
  // A precise frame rate needs the timing of the frame.
  p.vminmargin = 20;
  p.sensorclock = 100000000;
  p.vminmax = 1000;
  for (uint32_t id : {27u, 32u, 4126u, 4124u, 18u, 20u, 21u, 24u, 26u, 8272u, 23u, 8276u, 38u, 4127u, 33u,
                      74u, 63u, 88u,   89u,   64u, 84u, 65u, 67u, 71u, 72u,   81u, 85u,   86u, 96u})
    p.para.push_back({id, 0, 200, 1});
  p.para.push_back({19, 1, 3, 1});
  return p;
}

constexpr uint64_t Bit(unsigned b) { return uint64_t{1} << b; }

// One slot of the parameter map as the camera's protocol defines it: the
// para it puts, its gate and the width of each value (written from the
// protocol's table of slots, not from the SDK's), one call of the slot and
// the values that call must put. `nth` is the put of the call that is this
// slot's (SetHdrKB puts two paras).
struct SlotCase {
  GigeSlot slot;
  uint32_t para;
  GigeGate gate;
  uint64_t arg;   // the para listed, or the flag or capability bits
  uint32_t arg2;  // the para listed beside a model bit
  std::vector<uint8_t> widths;
  std::function<HRESULT(Cam&)> call;
  std::vector<int32_t> values;
  size_t nth = 0;
};

using G = GigeGate;
using S = GigeSlot;

std::vector<SlotCase> Cases() {
  const int32_t wb[3] = {0x10203, -5, 300};
  const uint16_t bb[3] = {1, 2, 0xfffe};
  // clang-format off
  // The arguments carry bits above each value's width where the slot's
  // own types let them through. The frame rate's second value is the
  // minimum line time of the camera's first resolution in RAW8 (line
  // length 800, frame-rate factor 10, 640 columns at 100 MHz: (640 x 1e8
  // + 4000) / 8000 = 8000000, above its hmin of 100).
  return {
      {S::Reset, 3, G::None, 0, 0, {32}, [](Cam& c) { return c.bDeviceReset(7, 8, 9); }, {1}},
      {S::IspEnable, 61, G::None, 0, 0, {8}, [](Cam& c) { return c.bIspEn(1); }, {1}},
      {S::ExposureTime, 11, G::None, 0, 0, {32}, [](Cam& c) { return c.bSetExpoTime(0x12345678); }, {0x12345678}},
      {S::ExpoGain, 12, G::None, 0, 0, {16}, [](Cam& c) { return c.bSetExpoGain(0xabcd); }, {0xabcd}},
      {S::ExpoBoth, 47, G::None, 0, 0, {32, 16}, [](Cam& c) { return c.bSetExpoBoth(70000, 0x1234); }, {70000, 0x1234}},
      {S::Speed, 15, G::None, 0, 0, {16}, [](Cam& c) { return c.bSetSpeed(3); }, {3}},
      {S::SoftTrigger, 8233, G::None, 0, 0, {16}, [](Cam& c) { return c.bSoftTrigger(0xffff); }, {0xffff}},
      {S::Led, 27, G::Listed, 27, 0, {16, 16, 16}, [](Cam& c) { return c.bSetLed(1, 2, 3); }, {1, 2, 3}},
      // The layer's bin or skip mode goes out, not an argument.
      {S::BinSkip, 25, G::None, 0, 0, {32}, [](Cam& c) { return c.bSetBinSkipMode(); }, {1}},
      {S::Heat, 32, G::Listed, 32, 0, {16}, [](Cam& c) { return c.bSetHeat(5); }, {5}},
      {S::TecEnable, 4125, G::DescBit, Bit(17), 0, {32}, [](Cam& c) { return c.bSetTecEnable(1); }, {1}},
      {S::TecTarget, 4126, G::Listed, 4126, 0, {32}, [](Cam& c) { return c.bSetTecTarget(-150); }, {-150}},
      {S::Fan, 4124, G::Listed, 4124, 0, {16}, [](Cam& c) { return c.bSetFanSpeed(2); }, {2}},
      {S::ConvGain, 19, G::ModelBitListed, Bit(26) | Bit(35), 19, {8}, [](Cam& c) { return c.bSetConversionGain(3); }, {3}},
      {S::BlackLevel, 18, G::Listed, 18, 0, {16}, [](Cam& c) { return c.bSetBlackLevel(0x1ff); }, {0x1ff}},
      // The layer's low-noise state (off: no para 22 default) goes out, not the argument.
      {S::LowNoise, 22, G::DescBit, Bit(40), 0, {32}, [](Cam& c) { return c.bSetLowNoise(1); }, {0}},
      {S::WhiteBalance, 48, G::None, 0, 0, {32, 32, 32}, [wb](Cam& c) { return c.bIspSetWB(wb); }, {0x10203, -5, 300}},
      {S::BlackBalance, 49, G::None, 0, 0, {16, 16, 16}, [bb](Cam& c) { return c.bIspSetBB(bb); }, {1, 2, 0xfffe}},
      {S::AwbRect, 44, G::None, 0, 0, {16, 16, 16, 16}, [](Cam& c) { return c.bIspSetAWBRect(1, 20, 3, 40); }, {1, 3, 20, 40}},
      {S::AeRect, 45, G::None, 0, 0, {16, 16, 16, 16}, [](Cam& c) { return c.bIspSetAERect(5, 60, 7, 80); }, {5, 7, 60, 80}},
      {S::AbbRect, 46, G::None, 0, 0, {16, 16, 16, 16}, [](Cam& c) { return c.bIspSetABBRect(9, 10, 11, 12); }, {9, 11, 10, 12}},
      {S::Pause, 8, G::None, 0, 0, {8}, [](Cam& c) { return c.bPause(1); }, {1}},
      {S::Flush, 42, G::None, 0, 0, {32}, [](Cam& c) { return c.bFlush(); }, {1}},
      {S::Realtime, 43, G::None, 0, 0, {8}, [](Cam& c) { return c.bSetRealtime(2); }, {2}},
      {S::FrameRate, 4113, G::ModelBit, Bit(38), 0, {32, 32}, [](Cam& c) { return c.bSetFrameRate(250); }, {250, 8000000}},
      {S::Bandwidth, 4112, G::ModelBit, Bit(38), 0, {8}, [](Cam& c) { return c.bSetBandwidth(80, 0); }, {80}},
      {S::Sharpen, 20, G::Listed, 20, 0, {16}, [](Cam& c) { return c.bSetSharpen(0x1234, 2, 3); }, {0x1234}},
      {S::Denoise, 21, G::Listed, 21, 0, {8}, [](Cam& c) { return c.bSetDenoise(1, 9); }, {9}},
      {S::AePercent, 24, G::Listed, 24, 0, {8}, [](Cam& c) { return c.bSetHwPercent(50); }, {50}},
      {S::AntiShutter, 26, G::Listed, 26, 0, {8}, [](Cam& c) { return c.bSetAntiShutter(1); }, {1}},
      {S::ExpoPostDelay, 8272, G::Caps, 0x200, 0, {32}, [](Cam& c) { return c.bSetExposurePostDelay(0x10001); }, {0x10001}},
      {S::ExpoPreDelay, 8273, G::Caps, 0x200, 0, {32}, [](Cam& c) { return c.bSetExposurePreDelay(0x10002); }, {0x10002}},
      {S::LinePostDelay, 8275, G::Caps, 0x200, 0, {32}, [](Cam& c) { return c.bSetLinePostDelay(11); }, {11}},
      {S::LinePreDelay, 8275, G::Caps, 0x200, 0, {32}, [](Cam& c) { return c.bSetLinePreDelay(12); }, {12}},
      {S::GlobalReset, 23, G::Listed, 23, 0, {32}, [](Cam& c) { return c.bGlobalReset(1); }, {1}},
      {S::Sequencer, 8276, G::Listed, 8276, 0, {8}, [](Cam& c) { return c.bSetSequencerMode(1); }, {1}},
      {S::SequencerNumber, 8277, G::Listed, 8276, 0, {32}, [](Cam& c) { return c.bSetSequencerNumber(4); }, {4}},
      {S::SequencerExpoTime, 8278, G::Listed, 8276, 0, {32, 32}, [](Cam& c) { return c.bSetSequencerExpoTime(2, 90000); }, {2, 90000}},
      {S::SequencerExpoGain, 8279, G::Listed, 8276, 0, {32, 32}, [](Cam& c) { return c.bSetSequencerGain(3, 0x321); }, {3, 0x321}},
      {S::HwEvent, 51, G::ModelBit, Bit(42), 0, {16, 8}, [](Cam& c) { return c.bSetHwEvent(0x1234, 1, 0); }, {0x1234, 1}},
      {S::TestPattern, 38, G::Listed, 38, 0, {32}, [](Cam& c) { return c.bSetTestPattern(7); }, {7}},
      {S::TecVoltageMax, 4127, G::Listed, 4127, 0, {32}, [](Cam& c) { return c.bSetTecVoltageMax(120); }, {120}},
      {S::LightSource, 33, G::ModelBitListed, Bit(43), 33, {16}, [](Cam& c) { return c.bSetLightSource(0x2222); }, {0x2222}},
      // One call, two puts in order: k first, then b.
      {S::HdrK, 54, G::None, 0, 0, {16}, [](Cam& c) { return c.bSetHdr(0x1111, 0x2222); }, {0x1111}},
      {S::HdrB, 55, G::None, 0, 0, {16}, [](Cam& c) { return c.bSetHdr(0x1111, 0x2222); }, {0x2222}, 1},
      {S::HdrThreshold, 56, G::None, 0, 0, {16}, [](Cam& c) { return c.bSetHdrThreshold(0x3333); }, {0x3333}},
      {S::HdrGain, 74, G::Listed, 74, 0, {16, 16}, [](Cam& c) { return c.bSetHdrGain(4, 5); }, {4, 5}},
      {S::OverClock, 63, G::Listed, 63, 0, {8}, [](Cam& c) { return c.bSetOverClock(200); }, {200}},
      {S::BitRange, 88, G::Listed, 88, 0, {8}, [](Cam& c) { return c.bSetBitRange(2); }, {2}},
      {S::ModeSeqTimestamp, 89, G::Listed, 89, 0, {8}, [](Cam& c) { return c.bSetModeSeqTimestamp(1); }, {1}},
      {S::ResetSensor, 64, G::Listed, 64, 0, {32}, [](Cam& c) { return c.bResetSensor(); }, {1}},
      {S::ResetSeqTimestamp, 84, G::Listed, 84, 0, {32}, [](Cam& c) { return c.bResetSeqTimestamp(); }, {1}},
      {S::XY, 65, G::Listed, 65, 0, {32, 32}, [](Cam& c) { return c.bSetXY(-3, 70000); }, {-3, 70000}},
      {S::ResetDefect, 66, G::Caps, 0x10000, 0, {32}, [](Cam& c) { return c.bResetDefect(); }, {1}},
      {S::LowPower, 67, G::Listed, 67, 0, {8}, [](Cam& c) { return c.bSetLowPower(1); }, {1}},
      {S::WriteFpgaReg, 68, G::None, 0, 0, {16, 16}, [](Cam& c) { return c.bRawCommand(0x1234, 0x5678); }, {0x1234, 0x5678}},
      {S::DefectHW, 66, G::None, 0, 0, {32}, [](Cam& c) { return c.bSetDefectCorrection(1); }, {2}},
      {S::ReadoutMode, 71, G::Listed, 71, 0, {8}, [](Cam& c) { return c.bSetReadoutMode(2); }, {2}},
      {S::TailLight, 72, G::Listed, 72, 0, {32}, [](Cam& c) { return c.bSetTailLight(0); }, {0}},
      {S::Cds, 81, G::Listed, 81, 0, {8}, [](Cam& c) { return c.bSetCds(1); }, {1}},
      {S::TriggerCancelMode, 85, G::Listed, 85, 0, {8}, [](Cam& c) { return c.bSetTriggerCancelMode(1); }, {1}},
      {S::MechanicalShutter, 86, G::Listed, 86, 0, {8}, [](Cam& c) { return c.bSetMechanicalShutter(1); }, {1}},
      {S::LineLength, 96, G::Listed, 96, 0, {32}, [](Cam& c) { return c.bSetLineLength(0x12345); }, {0x12345}},
      {S::Lane, 90, G::None, 0, 0, {8}, [](Cam& c) { return c.bSetLane(2); }, {2}},
      {S::VoltageBias, 91, G::None, 0, 0, {16}, [](Cam& c) { return c.bSetVoltageBias(0x4444); }, {0x4444}},
      {S::AntiBlooming, 95, G::None, 0, 0, {8}, [](Cam& c) { return c.bSetAntiBlooming(3); }, {3}},
      {S::DynamicDefect, 98, G::None, 0, 0, {32, 32}, [](Cam& c) { return c.bSetDynamicDefect(6, 7); }, {6, 7}},
      {S::AEMode, 100, G::None, 0, 0, {8}, [](Cam& c) { return c.bSetAEMode(1); }, {1}},
      {S::AETarget, 101, G::None, 0, 0, {16}, [](Cam& c) { return c.bSetAETarget(0x5555); }, {0x5555}},
      {S::AEPolicy, 102, G::None, 0, 0, {8}, [](Cam& c) { return c.bSetAEPolicy(2); }, {2}},
      {S::AETimeRange, 103, G::None, 0, 0, {32, 32}, [](Cam& c) { return c.bSetAETime(10, 100000); }, {10, 100000}},
      {S::AEGainRange, 104, G::None, 0, 0, {16, 16}, [](Cam& c) { return c.bSetAEGain(100, 0x6666); }, {100, 0x6666}},
      {S::AEThreshold, 105, G::None, 0, 0, {8}, [](Cam& c) { return c.bSetAEThreshold(0x1ff); }, {0xff}},
      {S::AEPeak, 106, G::None, 0, 0, {8}, [](Cam& c) { return c.bSetAEPeak(0x2ff); }, {0xff}},
      {S::AEDamp, 107, G::None, 0, 0, {16, 16}, [](Cam& c) { return c.bSetAEDamp(4, 5); }, {4, 5}},
      {S::AEOverThreshold, 108, G::None, 0, 0, {16}, [](Cam& c) { return c.bSetAEOverThreshold(0x7777); }, {0x7777}},
      {S::AEOverPolicy, 109, G::None, 0, 0, {16}, [](Cam& c) { return c.bSetAEOverPolicy(3); }, {3}},
      {S::Hz, 110, G::None, 0, 0, {8}, [](Cam& c) { return c.bSetHz(1); }, {1}},
  };
  // clang-format on
}

// The SDK's table of slots holds the protocol's para, gate and value widths
// of every slot, and every slot has a case here.
TEST(GigeSlotTable, EveryRowHoldsTheProtocolsParaGateAndWidths) {
  const std::vector<SlotCase> cases = Cases();
  std::vector<bool> covered(size_t(GigeSlot::Count), false);
  for (const SlotCase& c : cases) {
    const GigeSlotRow& row = GigeSlotOf(c.slot);
    SCOPED_TRACE(row.name);
    covered[size_t(c.slot)] = true;
    EXPECT_EQ(row.para, c.para);
    EXPECT_EQ(row.gate, c.gate);
    if (c.gate != G::None) EXPECT_EQ(row.arg, c.arg);
    if (c.gate == G::ModelBitListed) EXPECT_EQ(row.arg2, c.arg2);
    std::vector<uint8_t> widths;
    for (uint8_t w : row.widths)
      if (w != 0) widths.push_back(w);
    EXPECT_EQ(widths, c.widths);
  }
  for (size_t i = 0; i < covered.size(); ++i) EXPECT_TRUE(covered[i]) << "no case for " << GigeSlotTable()[i].name;
}

#if defined(__linux__)
using test::WaitUntil;

class GigeCameraSlots : public test::GigeCameraNet {};

TEST_F(GigeCameraSlots, EverySlotPutsItsParaWithItsValues) {
  Cam* cam = Open(EverythingCamera());
  ASSERT_NE(cam, nullptr);
  PlBase* layer = BaseImpl::FromHandle(h_)->Layer();
  layer->skip = 1;
  for (const SlotCase& c : Cases()) {
    SCOPED_TRACE(GigeSlotOf(c.slot).name);
    sim_->ClearJournal();
    EXPECT_GE(c.call(*cam), 0);
    auto sent = Commands();
    // Copies of the software trigger of the case before may still arrive
    // after the journal was cleared.
    if (c.slot != GigeSlot::SoftTrigger)
      std::erase_if(sent, [](const gigesim::SimJournalEntry& e) { return e.para == 8233; });
    // The slot's command comes in its place (the software trigger may go
    // out in several copies, the overclock applies the frame rate after it).
    ASSERT_GT(sent.size(), c.nth);
    const gigesim::SimJournalEntry& e = sent[c.nth];
    EXPECT_EQ(e.type, 'P');
    EXPECT_EQ(e.para, c.para);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(e.val[i], i < c.values.size() ? c.values[i] : 0) << "value " << i;
  }
  // The bin or skip mode follows the layer.
  layer->skip = 0;
  sim_->ClearJournal();
  EXPECT_EQ(cam->bSetBinSkipMode(), 0);
  const auto sent = Commands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].para, 25u);
  EXPECT_EQ(sent[0].val[0], 0);
}

TEST_F(GigeCameraSlots, AFailedGateAnswersNotImplementedWithoutTraffic) {
  SimCameraProfile bare = SimColourCamera();
  Cam* cam = Open(bare);
  ASSERT_NE(cam, nullptr);
  int gated = 0;
  for (const SlotCase& c : Cases()) {
    if (c.gate == G::None) continue;
    SCOPED_TRACE(GigeSlotOf(c.slot).name);
    ++gated;
    sim_->ClearJournal();
    EXPECT_EQ(c.call(*cam), BRISOMATCAM_E_NOTIMPL);
    EXPECT_TRUE(Commands().empty());
  }
  EXPECT_GT(gated, 30);
}

TEST_F(GigeCameraSlots, RangesReadsAndTriggerPuts) {
  Cam* cam = Open(EverythingCamera());
  ASSERT_NE(cam, nullptr);
  sim_->ClearJournal();
  // Conversion gain 1..3 and overclock up to 200, as listed.
  EXPECT_EQ(cam->bSetConversionGain(0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(cam->bSetConversionGain(4), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(cam->bSetOverClock(201), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(Commands().empty()) << "range refusals send nothing";
  EXPECT_EQ(cam->bSetConversionGain(1), 0);

  int16_t t = 0;
  EXPECT_EQ(cam->bGetSensorTemperature(&t), BRISOMATCAM_E_INVALIDARG) << "before the camera sent one";
  ASSERT_TRUE(sim_->SendNotification(4131, uint32_t(-2730)));
  ASSERT_TRUE(WaitUntil([&] { return cam->bGetSensorTemperature(&t) != BRISOMATCAM_E_INVALIDARG; }, 1000));
  EXPECT_EQ(cam->bGetSensorTemperature(&t), BRISOMATCAM_E_FAIL) << "at absolute zero";
  ASSERT_TRUE(sim_->SendNotification(4131, 253));
  ASSERT_TRUE(WaitUntil([&] { return cam->bGetSensorTemperature(&t) == 0 && t == 253; }, 1000));

  // The camera answers a get with the last value put.
  EXPECT_EQ(cam->bSetHwEvent(1, 0, 0), 0);
  sim_->SetCommandHook([](const SimCommand& c, SimReply& r) {
    if (c.type != 'G' || c.para != 51) return false;
    r.payload = {0, 0, 0, 0};
    return true;
  });
  EXPECT_EQ(cam->bGetHwEvent(3), 1) << "a camera value of 0 reads as 1";
  sim_->SetCommandHook([](const SimCommand& c, SimReply& r) {
    if (c.type != 'G' || c.para != 51) return false;
    r.payload = {5, 0, 0, 0};
    return true;
  });
  EXPECT_EQ(cam->bGetHwEvent(3), 0);

  // Trigger: software mode puts mode and mix only; external with source 7
  // skips the source too; external with source 2 sends it.
  struct TriggerCase {
    uint8_t mode, source;
    std::vector<uint32_t> paras;
  };
  for (const TriggerCase& tc :
       {TriggerCase{1, 2, {8232, 8309}}, TriggerCase{2, 7, {8232, 8309}}, TriggerCase{2, 2, {8232, 8286, 8309}}}) {
    cam->triggerMode = tc.mode;
    cam->triggerSource = tc.source;
    sim_->ClearJournal();
    cam->bSetTrigger(0);
    std::vector<uint32_t> paras;
    for (const auto& e : Commands()) paras.push_back(e.para);
    EXPECT_EQ(paras, tc.paras) << "mode " << int(tc.mode) << ", source " << int(tc.source);
  }
  cam->triggerMode = 0;
}

TEST_F(GigeCameraSlots, MultiRoiTakesTheCamerasSteps) {
  SimCameraProfile p = EverythingCamera();
  p.auxlist1 = {4, 8, 2, 16, 4};  // x, y, width and height steps
  Cam* cam = Open(p);
  ASSERT_NE(cam, nullptr);
  const CamRect side[2] = {{0, 0, 64, 32}, {128, 0, 192, 32}};
  CamRect combined{};
  EXPECT_EQ(cam->bCalcRoiN(side, 2, &combined), 0);
  EXPECT_EQ(combined, (CamRect{0, 0, 128, 32}));
  const CamRect misaligned[2] = {{4, 0, 68, 32}, {128, 0, 192, 32}};
  EXPECT_EQ(cam->bCalcRoiN(misaligned, 2, &combined), BRISOMATCAM_E_INVALIDARG) << "left off its step of 8";
}

#endif  // __linux__

}  // namespace
}  // namespace bcam
