// CCmos: the request codes of the sensor registers, the window writer and
// the device controls, seen from the simulated firmware.
#include "models_usb/unit_bench.h"

#include "support/cam_default_rows.h"

namespace bcam::unittest {
namespace {

TEST(CCmosSlots, RequestCodeSlotsFollowTheUsbSlots) {
  // The index is one above the slot number, hence the + 1 with each slot. CCmos adds its two
  // virtual methods directly behind the USB slots; a further virtual method declared before one of
  // these would move it away from the number its callers use.
  EXPECT_EQ(testing::VtableIndex(&CCmos::ReadRequestCode), long(CUSB_SLOT_COUNT + 1));
  EXPECT_EQ(testing::VtableIndex(&CCmos::WriteRequestCode), long(CUSB_SLOT_COUNT + 2));
  EXPECT_EQ(CCMOS_SLOT_COUNT, CUSB_SLOT_COUNT + 2);
  // The units' overrides stay at the slot numbers the callers use.
  EXPECT_EQ(testing::VtableIndex(&CKorveSensor::bSetExpoTime), 13 + 1);
  EXPECT_EQ(testing::VtableIndex(&CKorveSensor::bSetBinSkipMode), 31 + 1);
  EXPECT_EQ(testing::VtableIndex(&CKorveSensor::GetLineLength), 132 + 1);
  EXPECT_EQ(testing::VtableIndex(&CKorveSensor::ApplySensorRoi), 183 + 1);
}

// A unit whose bridge answers on other request codes.
class OtherCodes : public CKORVE06 {
 public:
  using CKORVE06::CKORVE06;
  // Differs from the 0x0a and 0x0b that the plain unit sends, so a code written out in the
  // register path would show in the trace.
  uint8_t ReadRequestCode() override { return 0x1a; }
  uint8_t WriteRequestCode() override { return 0x1b; }
};

TEST(CCmosRegisters, WritesAreScrambledReadsAreNot) {
  UnitSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.fw->ClearTrace();
  ASSERT_EQ(sim.Dev().WriteCmd(uint16_t(0x3012), uint16_t(0x0042)), BRISOMATCAM_S_OK);
  // Filled with 9 so that the 0x2C can only have come from the read.
  uint8_t reply[3] = {9, 9, 9};
  ASSERT_EQ(sim.Dev().ReadSensor(0x0000, reply), BRISOMATCAM_S_OK);
  EXPECT_EQ(reply[0], 0x2C);
  const std::vector<usbsim::SimRequest> r = sim.fw->Requests();
  ASSERT_EQ(r.size(), 2u);
  // Index and value of a write are each XORed with the session key, and the simulated side undoes
  // it, so register 0x3012 ends up with the plain 0x0042. The read goes out with its address 0 as
  // it is.
  const uint16_t key = sim.Dev().SessionKey();
  EXPECT_EQ(r[0].request, 0x0b);
  EXPECT_EQ(r[0].index, uint16_t(0x3012 ^ key));
  EXPECT_EQ(r[0].value, uint16_t(0x0042 ^ key));
  EXPECT_EQ(r[1].request, 0x0a);
  EXPECT_TRUE(r[1].in);
  EXPECT_EQ(r[1].value, 0);
  EXPECT_EQ(r[1].index, 0);
  EXPECT_EQ(r[1].length, 3);
  EXPECT_EQ(sim.sensor->Reg(0x3012), 0x0042);

  // Request codes come from the slots, never from a literal.
  const VaskcamModelV2* record = sim.Model();
  OtherCodes other(record, nullptr, UNIT_TEST_PATH);
  ASSERT_EQ(other.bOpenUSB(true, true), BRISOMATCAM_S_OK);
  sim.fw->ClearTrace();
  other.WriteCmd(uint16_t(0x0100), uint16_t(0));
  uint8_t ignored[3];
  other.ReadSensor(0x0000, ignored);
  const std::vector<usbsim::SimRequest> o = sim.fw->Requests();
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0].request, 0x1b);
  EXPECT_EQ(o[1].request, 0x1a);
}

TEST(CCmosWindow, AdjustMakesEdgesEvenOnWindowModels) {
  UnitSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  // The flag has to be there for the first half to mean anything, as bAdjustRoi gives an empty
  // rectangle once it is cleared below.
  ASSERT_NE(sim.Dev().modelFlags & MODEL_FLAG_ROI_HARDWARE, 0u);
  CamRect out;
  const CamRect odd{3, 5, 101, 99};
  // Left and top go down to an even number, right and bottom go up, so the result contains the
  // whole region asked for.
  EXPECT_EQ(*sim.Dev().bAdjustRoi(&out, &odd), (CamRect{2, 4, 102, 100}));
  const CamRect zero{};
  EXPECT_EQ(*sim.Dev().bAdjustRoi(&out, &zero), CamRect{});
  sim.Dev().modelFlags &= ~MODEL_FLAG_ROI_HARDWARE;
  EXPECT_EQ(*sim.Dev().bAdjustRoi(&out, &odd), CamRect{});
}

TEST(CCmosWindow, WriterReachesTheSensorWindowRaisesTheEventAndApplyClearsPending) {
  UnitSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  std::vector<uint32_t> events;
  sim.Dev().eventSink = [&](uint32_t e, const void*, uint32_t) { events.push_back(e); };
  sim.SetState(0, true, 0);
  sim.Dev().roiDevice = CamRect{0, 0, 640, 480};
  // A region is waiting to be applied. ApplyRoi must write the width once, raise the event once
  // and take this mark back to 0.
  sim.Dev().roiPending = 1;
  sim.Dev().ApplyRoi(640, 480);
  EXPECT_EQ(sim.Dev().roiPending, 0);
  EXPECT_EQ(ValuesOf(sim.Since(0), 0x034C), std::vector<uint16_t>{640});
  EXPECT_EQ(events, std::vector<uint32_t>{CAM_EVENT_ROI_CHANGED});
}

TEST(CCmosControls, FlushPauseRealtimeAndIspSwitches) {
  UnitSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.fw->ClearTrace();
  const int64_t t0 = sim.pump.NowMs();
  EXPECT_EQ(sim.Dev().bFlush(), BRISOMATCAM_S_OK);
  EXPECT_GE(sim.pump.NowMs() - t0, 32);
  EXPECT_EQ(sim.Dev().bPause(1), BRISOMATCAM_S_FALSE);  // older command set: not applied
  EXPECT_EQ(sim.Dev().bSetRealtime(1), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Dev().bIspEn(1), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Dev().IspEnWB(), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Dev().IspEnMatrix(), BRISOMATCAM_S_OK);
  const double m[9] = {1.0, -0.5, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(sim.Dev().bIspSetMatrix(m), BRISOMATCAM_S_OK);
  const std::vector<usbsim::SimCommand> c = sim.fw->Commands();
  using C = usbsim::SimCommand;
  // In call order: the flush sets 0xB2 and clears it, the pause that is not applied sends nothing,
  // then come realtime, the processor and its two switches. The matrix starts at 0x60 in steps of
  // 2, with 1.0 x 1023 = 1023 and -0.5 x 1023 cut to -511. Its other elements lie beyond the
  // compared part.
  const std::vector<C> head = {{0x0b, true, 0xB2, 0, 1},    {0x0b, true, 0xB2, 0, 0},
                               {0x0b, true, 0xB0, 0, 1},    {0x0b, true, 0xF2, 0, 1},
                               {0x0b, true, 0xFC, 0, 1},    {0x0b, true, 0xF8, 0, 1},
                               {0x0b, true, 0x60, 0, 1023}, {0x0b, true, 0x62, 0, uint16_t(-511)}};
  ASSERT_GE(c.size(), head.size());
  EXPECT_EQ(std::vector<C>(c.begin(), c.begin() + head.size()), head);
  EXPECT_EQ(RequestsWith(*sim.fw, 0x2A).size(), 1u);  // the stream reset inside the flush
}

}  // namespace
}  // namespace bcam::unittest
