// The parameter map of the GigE camera object against the simulated camera:
// every slot puts its para with its values cut to their widths, or answers
// E_NOTIMPL without traffic when its gate fails; range checks, reads and
// the storage transfers against the camera's memory.
#if defined(__linux__)
#include <functional>
#include <map>
#include <vector>

#include "camera_fixture.h"
#include "gige/camera/param_map.h"

namespace bcam {
namespace {

using namespace gigesim;
using test::WaitUntil;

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

// One call of a slot and the values it must put.
struct SlotCase {
  GigeSlot slot;
  std::function<HRESULT(Cam&)> call;
  std::vector<int32_t> values;
};

std::vector<SlotCase> Cases() {
  const int32_t wb[3] = {0x10203, -5, 300};
  const uint16_t bb[3] = {1, 2, 0xfffe};
  // clang-format off
  // The arguments carry bits above each value's width where the slot's
  // own types let them through.
  return {
      {GigeSlot::Reset, [](Cam& c) { return c.bDeviceReset(7, 8, 9); }, {1}},
      {GigeSlot::IspEnable, [](Cam& c) { return c.bIspEn(1); }, {1}},
      {GigeSlot::ExposureTime, [](Cam& c) { return c.bSetExpoTime(0x12345678); }, {0x12345678}},
      {GigeSlot::ExpoGain, [](Cam& c) { return c.bSetExpoGain(0xabcd); }, {0xabcd}},
      {GigeSlot::ExpoBoth, [](Cam& c) { return c.bSetExpoBoth(70000, 0x1234); }, {70000, 0x1234}},
      {GigeSlot::Speed, [](Cam& c) { return c.bSetSpeed(3); }, {3}},
      {GigeSlot::SoftTrigger, [](Cam& c) { return c.bSoftTrigger(0xffff); }, {0xffff}},
      {GigeSlot::Led, [](Cam& c) { return c.bSetLed(1, 2, 3); }, {1, 2, 3}},
      {GigeSlot::Heat, [](Cam& c) { return c.bSetHeat(5); }, {5}},
      {GigeSlot::TecEnable, [](Cam& c) { return c.bSetTecEnable(1); }, {1}},
      {GigeSlot::TecTarget, [](Cam& c) { return c.bSetTecTarget(-150); }, {-150}},
      {GigeSlot::Fan, [](Cam& c) { return c.bSetFanSpeed(2); }, {2}},
      {GigeSlot::ConvGain, [](Cam& c) { return c.bSetConversionGain(3); }, {3}},
      {GigeSlot::BlackLevel, [](Cam& c) { return c.bSetBlackLevel(0x1ff); }, {0x1ff}},
      {GigeSlot::WhiteBalance, [wb](Cam& c) { return c.bIspSetWB(wb); }, {0x10203, -5, 300}},
      {GigeSlot::BlackBalance, [bb](Cam& c) { return c.bIspSetBB(bb); }, {1, 2, 0xfffe}},
      {GigeSlot::AwbRect, [](Cam& c) { return c.bIspSetAWBRect(1, 20, 3, 40); }, {1, 3, 20, 40}},
      {GigeSlot::AeRect, [](Cam& c) { return c.bIspSetAERect(5, 60, 7, 80); }, {5, 7, 60, 80}},
      {GigeSlot::AbbRect, [](Cam& c) { return c.bIspSetABBRect(9, 10, 11, 12); }, {9, 11, 10, 12}},
      {GigeSlot::Pause, [](Cam& c) { return c.bPause(1); }, {1}},
      {GigeSlot::Flush, [](Cam& c) { return c.bFlush(); }, {1}},
      {GigeSlot::Realtime, [](Cam& c) { return c.bSetRealtime(2); }, {2}},
      {GigeSlot::Bandwidth, [](Cam& c) { return c.bSetBandwidth(80, 0); }, {80}},
      {GigeSlot::Sharpen, [](Cam& c) { return c.bSetSharpen(0x1234, 2, 3); }, {0x1234}},
      {GigeSlot::Denoise, [](Cam& c) { return c.bSetDenoise(1, 9); }, {9}},
      {GigeSlot::AePercent, [](Cam& c) { return c.bSetHwPercent(50); }, {50}},
      {GigeSlot::AntiShutter, [](Cam& c) { return c.bSetAntiShutter(1); }, {1}},
      {GigeSlot::ExpoPostDelay, [](Cam& c) { return c.bSetExposurePostDelay(0x10001); }, {0x10001}},
      {GigeSlot::ExpoPreDelay, [](Cam& c) { return c.bSetExposurePreDelay(0x10002); }, {0x10002}},
      {GigeSlot::LinePostDelay, [](Cam& c) { return c.bSetLinePostDelay(11); }, {11}},
      {GigeSlot::LinePreDelay, [](Cam& c) { return c.bSetLinePreDelay(12); }, {12}},
      {GigeSlot::GlobalReset, [](Cam& c) { return c.bGlobalReset(1); }, {1}},
      {GigeSlot::Sequencer, [](Cam& c) { return c.bSetSequencerMode(1); }, {1}},
      {GigeSlot::SequencerNumber, [](Cam& c) { return c.bSetSequencerNumber(4); }, {4}},
      {GigeSlot::SequencerExpoTime, [](Cam& c) { return c.bSetSequencerExpoTime(2, 90000); }, {2, 90000}},
      {GigeSlot::SequencerExpoGain, [](Cam& c) { return c.bSetSequencerGain(3, 0x321); }, {3, 0x321}},
      {GigeSlot::HwEvent, [](Cam& c) { return c.bSetHwEvent(0x1234, 1, 0); }, {0x1234, 1}},
      {GigeSlot::TestPattern, [](Cam& c) { return c.bSetTestPattern(7); }, {7}},
      {GigeSlot::TecVoltageMax, [](Cam& c) { return c.bSetTecVoltageMax(120); }, {120}},
      {GigeSlot::LightSource, [](Cam& c) { return c.bSetLightSource(0x2222); }, {0x2222}},
      {GigeSlot::HdrThreshold, [](Cam& c) { return c.bSetHdrThreshold(0x3333); }, {0x3333}},
      {GigeSlot::HdrGain, [](Cam& c) { return c.bSetHdrGain(4, 5); }, {4, 5}},
      {GigeSlot::OverClock, [](Cam& c) { return c.bSetOverClock(200); }, {200}},
      {GigeSlot::BitRange, [](Cam& c) { return c.bSetBitRange(2); }, {2}},
      {GigeSlot::ModeSeqTimestamp, [](Cam& c) { return c.bSetModeSeqTimestamp(1); }, {1}},
      {GigeSlot::ResetSensor, [](Cam& c) { return c.bResetSensor(); }, {1}},
      {GigeSlot::ResetSeqTimestamp, [](Cam& c) { return c.bResetSeqTimestamp(); }, {1}},
      {GigeSlot::XY, [](Cam& c) { return c.bSetXY(-3, 70000); }, {-3, 70000}},
      {GigeSlot::ResetDefect, [](Cam& c) { return c.bResetDefect(); }, {1}},
      {GigeSlot::LowPower, [](Cam& c) { return c.bSetLowPower(1); }, {1}},
      {GigeSlot::WriteFpgaReg, [](Cam& c) { return c.bRawCommand(0x1234, 0x5678); }, {0x1234, 0x5678}},
      {GigeSlot::DefectHW, [](Cam& c) { return c.bSetDefectCorrection(1); }, {2}},
      {GigeSlot::ReadoutMode, [](Cam& c) { return c.bSetReadoutMode(2); }, {2}},
      {GigeSlot::TailLight, [](Cam& c) { return c.bSetTailLight(0); }, {0}},
      {GigeSlot::Cds, [](Cam& c) { return c.bSetCds(1); }, {1}},
      {GigeSlot::TriggerCancelMode, [](Cam& c) { return c.bSetTriggerCancelMode(1); }, {1}},
      {GigeSlot::MechanicalShutter, [](Cam& c) { return c.bSetMechanicalShutter(1); }, {1}},
      {GigeSlot::LineLength, [](Cam& c) { return c.bSetLineLength(0x12345); }, {0x12345}},
      {GigeSlot::Lane, [](Cam& c) { return c.bSetLane(2); }, {2}},
      {GigeSlot::VoltageBias, [](Cam& c) { return c.bSetVoltageBias(0x4444); }, {0x4444}},
      {GigeSlot::AntiBlooming, [](Cam& c) { return c.bSetAntiBlooming(3); }, {3}},
      {GigeSlot::DynamicDefect, [](Cam& c) { return c.bSetDynamicDefect(6, 7); }, {6, 7}},
      {GigeSlot::AEMode, [](Cam& c) { return c.bSetAEMode(1); }, {1}},
      {GigeSlot::AETarget, [](Cam& c) { return c.bSetAETarget(0x5555); }, {0x5555}},
      {GigeSlot::AEPolicy, [](Cam& c) { return c.bSetAEPolicy(2); }, {2}},
      {GigeSlot::AETimeRange, [](Cam& c) { return c.bSetAETime(10, 100000); }, {10, 100000}},
      {GigeSlot::AEGainRange, [](Cam& c) { return c.bSetAEGain(100, 0x6666); }, {100, 0x6666}},
      {GigeSlot::AEThreshold, [](Cam& c) { return c.bSetAEThreshold(0x1ff); }, {0xff}},
      {GigeSlot::AEPeak, [](Cam& c) { return c.bSetAEPeak(0x2ff); }, {0xff}},
      {GigeSlot::AEDamp, [](Cam& c) { return c.bSetAEDamp(4, 5); }, {4, 5}},
      {GigeSlot::AEOverThreshold, [](Cam& c) { return c.bSetAEOverThreshold(0x7777); }, {0x7777}},
      {GigeSlot::AEOverPolicy, [](Cam& c) { return c.bSetAEOverPolicy(3); }, {3}},
      {GigeSlot::Hz, [](Cam& c) { return c.bSetHz(1); }, {1}},
  };
  // clang-format on
}

class GigeCameraSlots : public test::GigeCameraNet {};

TEST_F(GigeCameraSlots, EverySlotPutsItsParaWithItsValues) {
  Cam* cam = Open(EverythingCamera());
  ASSERT_NE(cam, nullptr);
  for (const SlotCase& c : Cases()) {
    const GigeSlotRow& row = GigeSlotOf(c.slot);
    SCOPED_TRACE(row.name);
    sim_->ClearJournal();
    EXPECT_GE(c.call(*cam), 0);
    auto sent = Commands();
    // Copies of the software trigger of the case before may still arrive
    // after the journal was cleared.
    const uint32_t trigger = GigeSlotOf(GigeSlot::SoftTrigger).para;
    if (c.slot != GigeSlot::SoftTrigger)
      std::erase_if(sent, [trigger](const gigesim::SimJournalEntry& e) { return e.para == trigger; });
    // The slot's command comes first (the software trigger may go out in
    // several copies, the overclock applies the frame rate after it).
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 'P');
    EXPECT_EQ(sent[0].para, row.para);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(sent[0].val[i], i < c.values.size() ? c.values[i] : 0) << "value " << i;
  }
  // Two puts in one slot, in order.
  sim_->ClearJournal();
  EXPECT_EQ(cam->bSetHdr(0x1111, 0x2222), 0);
  const auto hdr = Commands();
  ASSERT_EQ(hdr.size(), 2u);
  EXPECT_EQ(hdr[0].para, 54u);
  EXPECT_EQ(hdr[1].para, 55u);
  EXPECT_EQ(hdr[1].val[0], 0x2222);
}

TEST_F(GigeCameraSlots, AFailedGateAnswersNotImplementedWithoutTraffic) {
  SimCameraProfile bare = SimColourCamera();
  Cam* cam = Open(bare);
  ASSERT_NE(cam, nullptr);
  int gated = 0;
  for (const SlotCase& c : Cases()) {
    const GigeSlotRow& row = GigeSlotOf(c.slot);
    if (row.gate == GigeGate::None) continue;
    SCOPED_TRACE(row.name);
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

}  // namespace
}  // namespace bcam
#endif  // __linux__
