// The answers of every Cam slot of a CUsb that is not open: the Cam default
// where CUsb keeps it, the CUsb answer where it overrides the slot; and the
// positions of CUsb's own slots 168 to 190.
#include <utility>

#include "support/cam_default_rows.h"
#include "usb_fixture.h"

namespace bcam::usbtest {
namespace {

constexpr int64_t UNEXP = BRISOMATCAM_E_UNEXPECTED;

TEST(UsbSlots, EveryCamSlotOfAClosedDevice) {
  testing::CamRowArgs a;
  std::vector<testing::CamDefaultRow> rows = testing::CamDefaultRows(a);
  // CUsb's answers where it overrides a slot (closed: no device to ask).
  const std::pair<int, int64_t> overrides[] = {{17, UNEXP}, {86, UNEXP}, {87, UNEXP}, {88, UNEXP}, {102, UNEXP},
                                               {91, UNEXP}, {33, 0},     {35, 0},  // 33, 35: recorded by TestUsb
                                               {2, 0},    // the window writer reaches slot 183 and answers S_OK
                                               {30, 0}};  // 30: the flash dispatcher answers the zone size, 0
  for (auto [slot, answer] : overrides)
    for (auto& row : rows)
      if (row.slot == slot) row.expected = answer;
  rows.push_back({4, [](Cam& c) { return int64_t(c.IsOpen()); }, 0});
  rows.push_back({18, [&a](Cam& c) { return c.bReadDefect(a.bytes); }, 0});
  rows.push_back({27, [&a](Cam& c) { return c.bRdEEPROM(0, a.buf, sizeof a.buf); }, UNEXP});
  rows.push_back({28, [&a](Cam& c) { return c.bWrEEPROM(0, a.buf, sizeof a.buf); }, UNEXP});
  rows.push_back({29, [](Cam& c) { return c.bGetEEPROMSize(); }, UNEXP});
  const ModelRow row = MakeRow(0);
  TestUsb usb(&row);
  for (const auto& r : rows) EXPECT_EQ(r.call(usb), r.expected) << "slot " << r.slot;
  // The pure slots of later layers are stubbed by TestUsb; every other slot has a row.
  const int stubbed[] = {11, 12, 25, 26, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 69, 74, 75, 76};
  EXPECT_EQ(rows.size() + std::size(stubbed), size_t(CAM_SLOT_COUNT - 1));
}

TEST(UsbSlots, CapabilityWordAndOwnSlotAnswers) {
  ModelRow row = MakeRow(MODEL_FLAG_GHOPTO);
  TestUsb usb(&row);
  EXPECT_EQ(usb.GetCaps(), uint64_t{CAM_CAP_DEVICE_DEFECT});
  usb.deviceVersion = 56;
  EXPECT_EQ(usb.GetCaps(), uint64_t{CAM_CAP_DEVICE_DEFECT | CAM_CAP_BLACK_BALANCE_RECT});
  usb.deviceFlag = 1;
  uint16_t v = 0;
  int16_t t = 0;
  CamRect rect{};
  EXPECT_EQ(usb.GetDeviceFlag(), 1);
  EXPECT_EQ(usb.GetChipVersion(&v), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(usb.bGetTecTarget(&t), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(usb.bSetLowNoiseHw(1), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(usb.EepromWriteRequest(), 0xEE);
  EXPECT_EQ(usb.EepromReadRequest(), 0xEF);
  EXPECT_EQ(usb.ApplySensorRoi(rect), 0);
  EXPECT_EQ(usb.ApplySensorRoiN(&rect, 1), 0);
  EXPECT_EQ(usb.FlashZoneSize(0), 0u);
  EXPECT_EQ(usb.FlashZoneAddress(0, 0), -1);
  EXPECT_EQ(usb.FlashRead(0, &v, 2), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(usb.bCheckSelf(), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(usb.UsbGrabFrame(&v, nullptr, 2, 10), USB_GRAB_READ_ERROR);
}

using testing::VtableIndex;

TEST(UsbSlots, OwnSlotsFollowTheCamSlots) {
  const long got[] = {VtableIndex(&CUsb::CloseUSB),           VtableIndex(&CUsb::bLegacyInit),
                      VtableIndex(&CUsb::Reserved170),        VtableIndex(&CUsb::GetDeviceFlag),
                      VtableIndex(&CUsb::GetChipVersion),     VtableIndex(&CUsb::bGetTecTarget),
                      VtableIndex(&CUsb::bSetLowNoiseHw),     VtableIndex(&CUsb::OnGrabPacket),
                      VtableIndex(&CUsb::EepromWriteRequest), VtableIndex(&CUsb::EepromReadRequest),
                      VtableIndex(&CUsb::bLegacyFini),        VtableIndex(&CUsb::bCheckSelf),
                      VtableIndex(&CUsb::bCheckCRC),          VtableIndex(&CUsb::bWriteChallenge),
                      VtableIndex(&CUsb::ApplySensorRoiN),    VtableIndex(&CUsb::ApplySensorRoi),
                      VtableIndex(&CUsb::LevelRangeRegs),     VtableIndex(&CUsb::FlashBusy),
                      VtableIndex(&CUsb::FlashZoneSize),      VtableIndex(&CUsb::FlashZoneAddress),
                      VtableIndex(&CUsb::FlashWrite),         VtableIndex(&CUsb::FlashRead),
                      VtableIndex(&CUsb::FlashErase)};
  ASSERT_EQ(std::size(got), size_t(CUSB_SLOT_COUNT - CAM_SLOT_COUNT));
  // Slot n is vtable entry n + 1 (slot 0 takes two destructor entries).
  for (size_t i = 0; i < std::size(got); ++i)
    EXPECT_EQ(got[i], long(CAM_SLOT_COUNT + i + 1)) << "slot " << CAM_SLOT_COUNT + i;
}

}  // namespace
}  // namespace bcam::usbtest
