// EEPROM, the flash window, the data area and the defect record.
#include "usb/transport/request.h"
#include "usb_fixture.h"

namespace bcam::usbtest {
namespace {

// An opened device with an empty trace, so that request counts in the tests exclude the traffic of
// the open. Member order matters: usb takes the address of row and needs the simulator, so it is
// built last and destroyed first.
struct Storage {
  // 0x500000 bytes leave room for the largest defect record tested, 0x400000, and for the write
  // that crosses 0x200000.
  Storage() : sim(usbsim::SimConfig{.dataAreaSize = 0x500000}), row(MakeRow(0)), usb(&row) {
    EXPECT_EQ(usb.Open(), 0);
    sim.fw->ClearTrace();
  }
  void PutLengthWord(uint32_t d) {
    // Least significant byte first: 0x400001 is stored as 01 00 40 00.
    for (int i = 0; i < 4; ++i) sim.fw->DataArea()[i] = uint8_t(d >> (8 * i));
  }
  UsbSimSet sim;
  ModelRow row;
  TestUsb usb;
};

TEST(UsbStorage, EepromChunksOf4096BytesAndTheirAddresses) {
  Storage s;
  for (int i = 0; i < 5000; ++i) s.sim.fw->Eeprom()[i] = uint8_t(i * 7);
  // One byte more than a chunk, which forces a second request of length 1 at address 4096.
  std::vector<uint8_t> buf(4097);
  EXPECT_EQ(s.usb.bRdEEPROM(0, buf.data(), 4097), 4097);
  const auto reads = RequestsWith(*s.sim.fw, USBREQ_EEPROM_READ);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].value, 0);
  EXPECT_EQ(reads[0].length, 4096);
  EXPECT_EQ(reads[1].value, 4096);
  EXPECT_EQ(reads[1].length, 1);
  EXPECT_EQ(buf[4096], uint8_t(4096 * 7));
  s.sim.fw->ClearTrace();
  EXPECT_EQ(s.usb.bRdEEPROM(0, buf.data(), 0), 0);
  EXPECT_TRUE(s.sim.fw->Requests().empty());
  const uint8_t data[3] = {1, 2, 3};
  EXPECT_EQ(s.usb.bWrEEPROM(0x100, data, 3), 3);
  EXPECT_EQ(s.sim.fw->Eeprom()[0x102], 3);
  EXPECT_EQ(s.usb.bGetEEPROMSize(), 0x10000 & 0xFFFF);  // 16-bit answer of a 64 KiB part
}

TEST(UsbStorage, FlashResidentConfigurationUsesTheDataAreaWindow) {
  Storage s;
  s.usb.flashCfgSize = 0x1000;
  s.usb.flashCfgOffset = 0x20000;
  const uint8_t data[4] = {9, 8, 7, 6};
  EXPECT_EQ(s.usb.bWrEEPROM(0x10, data, 4), 4);
  EXPECT_EQ(s.sim.fw->DataArea()[0x20010], 9);
  const auto w = RequestsWith(*s.sim.fw, USBREQ_DATA_WRITE);
  ASSERT_EQ(w.size(), 1u);
  // Window offset 0x20000 plus address 0x10 is 0x20010; its upper 16 bits go to index and its
  // lower 16 to value.
  EXPECT_EQ(w[0].index, 0x0002);
  EXPECT_EQ(w[0].value, 0x0010);
  uint8_t back[4] = {};
  EXPECT_EQ(s.usb.bRdEEPROM(0x10, back, 4), 4);
  EXPECT_EQ(back[3], 6);
  // The last 192 bytes of the window are out of reach, so accesses must end by 4096 - 192 = 3904.
  // Four bytes from 3900 just fit; from 3901 they would end at 3905.
  EXPECT_EQ(s.usb.bRdEEPROM(0x1000 - 192 - 4, back, 4), 4);
  EXPECT_EQ(s.usb.bRdEEPROM(0x1000 - 192 - 3, back, 4), BRISOMATCAM_E_INVALIDARG);
  // In 32 bits this address plus the offset 0x20000 would wrap to 0x1FFF0, just below the window,
  // so the range check has to reject it first.
  EXPECT_EQ(s.usb.bWrEEPROM(0xFFFFFFF0u, data, 4), BRISOMATCAM_E_INVALIDARG);  // no wrap
}

struct DefectCase {
  uint32_t lengthWord;
  bool flashCfg;
  HRESULT expected;
};

TEST(UsbStorage, DefectRecordLengthsAndCap) {
  // A length of 0 or above 0x400000 gives no record. Otherwise 48 bytes are added, or 32 with a
  // flash-resident configuration: 100 becomes 148 or 132. The sum is capped, so 0x3FFFF0 + 48 =
  // 0x400020 comes back as 0x400000.
  const DefectCase cases[] = {{0, false, 0},    {0x400001, false, 0},        {100, false, 148},
                              {100, true, 132}, {0x3FFFF0, false, 0x400000}, {0x3FFFF0, true, 0x400000}};
  for (const DefectCase& c : cases) {
    Storage s;
    if (c.flashCfg) s.usb.flashCfgSize = 0x1000;
    s.PutLengthWord(c.lengthWord);
    std::vector<uint8_t> table;
    EXPECT_EQ(s.usb.bReadDefect(table), c.expected) << c.lengthWord;
    if (c.expected > 0) {
      EXPECT_EQ(table.size(), size_t(c.expected));
      // The record includes its own length word, whose lowest byte comes first.
      EXPECT_EQ(table[0], uint8_t(c.lengthWord));
    }
  }
}

TEST(UsbStorage, DataAreaAddressesSplitAcrossIndexAndValue) {
  Storage s;
  std::vector<uint8_t> data(5000, 0x5A);
  // 5000 bytes split into 4096 and 904. The second chunk starts at 0x1FFFF0 + 0x1000 = 0x200FF0,
  // so the carry must reach the index word.
  EXPECT_EQ(s.usb.bDPWrite(data.data(), 5000, 0x1FFFF0), 5000);
  const auto w = RequestsWith(*s.sim.fw, USBREQ_DATA_WRITE);
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].index, 0x1F);
  EXPECT_EQ(w[0].value, 0xFFF0);
  EXPECT_EQ(w[1].index, 0x20);
  EXPECT_EQ(w[1].value, 0x0FF0);
  EXPECT_EQ(s.usb.bWriteDefect(4, data.data()), 4);
  EXPECT_EQ(s.usb.bReadDefectBuf(4, data.data()), 4);
}

}  // namespace
}  // namespace bcam::usbtest
