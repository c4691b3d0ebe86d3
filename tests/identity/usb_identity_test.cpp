// The USB device's named values and its two stored strings (the user name
// record in the EEPROM or its flash window, the serial behind the defect
// table) against the simulated firmware's registers and storage.
#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/models/flags.h"
#include "peers/usb_sim/sim_io_block.h"
#include "usb/usb_fixture.h"
#include "usb/device/identity.h"
#include "usb/transport/request.h"

namespace bcam::usbtest {
namespace {

constexpr HRESULT kCrcError = HRESULT(0x80070017);

// A device whose capability word the test chooses.
class CapsUsb : public TestUsb {
 public:
  using TestUsb::TestUsb;
  uint64_t GetCaps() override { return caps; }
  uint64_t caps = 0;
};

struct Device {
  explicit Device(uint64_t flags = 0, usbsim::SimConfig config = {})
      : sim(config), row(MakeRow(flags)), usb(&row), io(std::make_shared<usbsim::SimIoBlock>()) {
    sim.fw->AttachIoBlock(io);
    EXPECT_EQ(usb.Open(), 0);
    sim.fw->ClearTrace();
  }
  std::string Get(const char* key, HRESULT expected) {
    char out[64];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(usb.CUsb::GetNamedValue(key, out), expected) << key;
    return expected == 0 ? std::string(out, strnlen(out, sizeof out)) : std::string();
  }
  void PutName(const std::string& name) {
    auto& e = sim.fw->Eeprom();
    std::memcpy(e.data(), "$NAMEV1$", 8);
    std::memset(e.data() + 8, 0, 64);
    std::memcpy(e.data() + 8, name.data(), name.size());
  }
  UsbSimSet sim;
  ModelRow row;
  CapsUsb usb;
  std::shared_ptr<usbsim::SimIoBlock> io;
};

TEST(UsbNamedValues, ControllerVersionFromItsThreeRegisters) {
  struct Case {
    uint64_t flags;
    uint16_t a, b, c;
    HRESULT result;
    const char* text;
  };
  const Case cases[] = {
      {MODEL_FLAG_FAN, 0x0102, 0x1903, 0x0c07, 0, "2.1.3.20250712"},
      {MODEL_FLAG_TEC, 0x0102, 0x1903, 0x0c07, 0, "2.1.3.20250712"},
      {MODEL_FLAG_TEC, 0x9999, 0x9999, 0x9999, BRISOMATCAM_E_NOTIMPL, nullptr},
      {MODEL_FLAG_TEC, 0x9999, 0x9999, 0x0c07, 0, "153.153.153.21530712"},
      {0, 0x0102, 0x1903, 0x0c07, BRISOMATCAM_E_NOTIMPL, nullptr},  // neither fan nor cooler
  };
  for (const Case& c : cases) {
    Device d(c.flags);
    d.sim.fw->Registers()[0xfd00] = c.a;
    d.sim.fw->Registers()[0xfb00] = c.b;
    d.sim.fw->Registers()[0xf900] = c.c;
    const std::string text = d.Get("mcuversion", c.result);
    if (c.text != nullptr) {
      EXPECT_EQ(text, c.text);
      ASSERT_FALSE(d.sim.fw->Commands().empty());
      EXPECT_EQ(d.sim.fw->Commands()[0], (usbsim::SimCommand{0x0B, false, 0x4f, 0x00, 1}));
    }
  }
}

TEST(UsbNamedValues, OemIdHalvesAndTheUnsetRule) {
  struct Case {
    uint64_t caps;
    uint16_t high, low;
    HRESULT result;
    uint32_t id;
  };
  const Case cases[] = {
      {CAM_CAP_OEM_ID, 0x1234, 0x5678, 0, 0x12345678}, {CAM_CAP_OEM_ID, 0x9999, 0x0001, 0, 0x99990001},
      {CAM_CAP_OEM_ID, 0x0001, 0x9999, 0, 0x00019999}, {CAM_CAP_OEM_ID, 0x9999, 0x9999, BRISOMATCAM_E_NOTIMPL, 0},
      {0, 0x1234, 0x5678, BRISOMATCAM_E_NOTIMPL, 0},
  };
  for (const Case& c : cases) {
    Device d;
    d.usb.caps = c.caps;
    d.sim.fw->Registers()[0xf700] = c.high;
    d.sim.fw->Registers()[0xf500] = c.low;
    uint32_t id = 0;
    EXPECT_EQ(d.usb.CUsb::GetNamedValue("oemid", &id), c.result);
    EXPECT_EQ(id, c.id);
  }
}

TEST(UsbNamedValues, VersionTextsAreAlwaysTerminatedInSixteenBytes) {
  struct Case {
    std::string answer;
    HRESULT result;
    std::string text;
  };
  const Case cases[] = {
      {"1.2.3", 0, "1.2.3"},
      {"0123456789abcdef", 0, "0123456789abcde"},  // a full answer keeps 15 characters
      {"", BRISOMATCAM_E_FAIL, ""},
  };
  for (const Case& c : cases) {
    Device d;
    d.io->fwVersion = c.answer;
    d.io->hwVersion = "hw" + c.answer;
    char out[17];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(d.usb.CUsb::GetNamedValue("fwversion", out), c.result);
    if (c.result == 0) {
      EXPECT_EQ(std::string(out), c.text);
      EXPECT_EQ(out[16], 'x') << "nothing beyond the 16 bytes";
    }
    EXPECT_EQ(d.usb.CUsb::GetNamedValue("hwversion", out), 0);
    EXPECT_EQ(std::string(out), ("hw" + c.answer).substr(0, 15));
  }
}

TEST(UsbNamedValues, IdsBootLoaderRevisionAndWholeKeys) {
  Device d(0, usbsim::SimConfig{.vendorId = 0x0547, .productId = 0x6801, .bcdDevice = 0x0123});
  uint16_t v = 0;
  EXPECT_EQ(d.usb.CUsb::GetNamedValue("pid", &v), 0);
  EXPECT_EQ(v, 0x6801);
  EXPECT_EQ(d.usb.CUsb::GetNamedValue("vid", &v), 0);
  EXPECT_EQ(v, 0x0547);
  EXPECT_EQ(d.usb.CUsb::GetNamedValue("bootloader", nullptr), 0);
  EXPECT_EQ(d.usb.CUsb::GetNamedValue("revision", nullptr), 0x0123);
  d.PutName("cam");
  char name[64] = {};
  EXPECT_EQ(d.usb.CUsb::GetNamedValue("name", name), 0);
  EXPECT_STREQ(name, "cam");
  for (const char* key : {"namex", "nam", "Name", "fwversion2", "stat"})
    EXPECT_EQ(d.usb.CUsb::GetNamedValue(key, name), BRISOMATCAM_E_NOTIMPL) << key;
  EXPECT_EQ(d.usb.CUsb::PutNamedValue("names", "x", 0), BRISOMATCAM_E_NOTIMPL);
  d.sim.fw->ClearTrace();
  EXPECT_EQ(d.usb.CUsb::PutNamedValue("bootloader", nullptr, 0), 0);
  EXPECT_EQ(d.usb.CUsb::PutNamedValue("rebootloader", nullptr, 0), 0);
  const auto requests = d.sim.fw->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].request, 0x83);
  EXPECT_EQ(requests[1].request, 0xE0);
  EXPECT_FALSE(requests[0].in);

  Device boot(0, usbsim::SimConfig{.vendorId = 0x04B4, .productId = 0x00E1});
  EXPECT_EQ(boot.usb.CUsb::GetNamedValue("bootloader", nullptr), 1);
}

TEST(UsbNameRecord, WrittenVerifiedAndReadBack) {
  Device d;
  const std::string longest(63, 'n');
  EXPECT_EQ(d.usb.CUsb::PutNamedValue("name", std::string(64, 'n').c_str(), 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(d.sim.fw->Requests().empty()) << "refused before any device traffic";
  EXPECT_EQ(d.usb.CUsb::PutNamedValue("name", longest.c_str(), 0), 0);
  EXPECT_EQ(std::memcmp(d.sim.fw->Eeprom().data(), "$NAMEV1$", 8), 0);
  EXPECT_EQ(d.Get("name", 0), longest);
  EXPECT_EQ(d.sim.fw->Eeprom()[8 + 63], 0);

  // What the EEPROM may hold instead.
  std::memset(d.sim.fw->Eeprom().data(), 0xFF, 72);
  d.Get("name", kCrcError);
  d.PutName("");
  char out[64];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(d.usb.CUsb::GetNamedValue("name", out), 1);
  EXPECT_EQ(out[0], 'x') << "no name leaves the buffer alone";
  d.PutName(std::string(64, 'z').substr(0, 64));
  std::memset(d.sim.fw->Eeprom().data() + 8, 'z', 64);  // no terminator in the record
  EXPECT_EQ(d.Get("name", 0), std::string(63, 'z'));
}

TEST(UsbNameRecord, ShortStorageAndTheFlashWindow) {
  Device small(0, usbsim::SimConfig{.eepromSize = 40});
  std::memcpy(small.sim.fw->Eeprom().data(), "$NAMEV1$cam", 12);
  char out[64];
  EXPECT_EQ(small.usb.CUsb::GetNamedValue("name", out), BRISOMATCAM_E_NOTIMPL) << "fewer than 72 bytes came";

  Device d;
  d.usb.flashCfgSize = 263;
  d.usb.flashCfgOffset = 0x30000;
  EXPECT_EQ(d.usb.CUsb::PutNamedValue("name", "cam", 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(d.sim.fw->Requests().empty());
  d.usb.flashCfgSize = 264;
  EXPECT_EQ(d.usb.CUsb::PutNamedValue("name", "cam", 0), 0);
  EXPECT_EQ(std::memcmp(d.sim.fw->DataArea().data() + 0x30000, "$NAMEV1$cam", 12), 0);
  EXPECT_EQ(d.Get("name", 0), "cam");
}

// A defect record of `length` bytes with the serial behind it.
void PutDefectArea(usbsim::SimFirmware& fw, uint32_t length, const std::string& serial, char format = '2') {
  auto& area = fw.DataArea();
  std::fill(area.begin(), area.begin() + std::min<size_t>(area.size(), length + 64), uint8_t(0));
  for (int i = 0; i < 4; ++i) area[i] = uint8_t(length >> (8 * i));
  area[4] = uint8_t(format);
  std::memcpy(area.data() + length, serial.data(), serial.size());
}

TEST(UsbSerialRecord, BehindTheDefectTable) {
  struct Case {
    uint32_t length;
    std::string serial;
    char format;
    HRESULT result;
    size_t dataReads;
  };
  const std::string longForm = "XY250131235959ABCDEFGH012345678";
  const Case cases[] = {
      {64, "AB1234567890", '2', 0, 2},
      {64, longForm + "Q", '2', 0, 2},               // 32 bytes, no terminator: the first 31
      {64, "AB123456", '2', BRISOMATCAM_E_FAIL, 2},  // 8 characters
      {64, "AB1234567890", '3', BRISOMATCAM_E_FAIL, 2},
      {8, "AB1234567890", '2', BRISOMATCAM_E_FAIL, 2},
      {0, "", '2', BRISOMATCAM_E_FAIL, 1},
      {0x400001, "", '2', BRISOMATCAM_E_FAIL, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial + " at " + std::to_string(c.length));
    Device d(0, usbsim::SimConfig{.dataAreaSize = 0x500000});
    PutDefectArea(*d.sim.fw, c.length == 0x400001 ? 0 : c.length, c.serial, c.format);
    if (c.length == 0x400001)
      for (int i = 0; i < 4; ++i) d.sim.fw->DataArea()[i] = uint8_t(c.length >> (8 * i));
    char sn[32];
    std::memset(sn, 'x', sizeof sn);
    EXPECT_EQ(ReadSerialRecord(d.usb, sn), c.result);
    EXPECT_EQ(RequestsWith(*d.sim.fw, USBREQ_DATA_READ).size(), c.dataReads);
    if (c.result == 0) EXPECT_EQ(std::string(sn), c.serial.substr(0, 31));
  }
}

TEST(UsbSerialRecord, ADataAreaThatAnswersShortGivesNoSerial) {
  // The table would reach past the device's data area: the read comes back
  // short, and no stale bytes become a serial.
  Device d(0, usbsim::SimConfig{.dataAreaSize = 100});
  PutDefectArea(*d.sim.fw, 64, "AB1234567890");
  char sn[32] = {};
  EXPECT_EQ(ReadSerialRecord(d.usb, sn), BRISOMATCAM_E_FAIL);
  EXPECT_EQ(sn[0], 0);
}

TEST(UsbStorageBounds, RangesThatWouldWrapAreRefusedBeforeAnyTraffic) {
  Device d;
  uint8_t buffer[32] = {};
  EXPECT_EQ(d.usb.bRdEEPROM(0xFFF0, buffer, 16), 16) << "up to the last 16-bit address";
  d.sim.fw->ClearTrace();
  EXPECT_EQ(d.usb.bRdEEPROM(0xFFF0, buffer, 17), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(d.usb.bWrEEPROM(0x10000, buffer, 1), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(d.usb.bDPRead(buffer, 32, 0xFFFFFFF0u), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(d.sim.fw->Requests().empty());
  EXPECT_EQ(d.usb.bRdEEPROM(0, buffer, 0), 0);
  EXPECT_TRUE(d.sim.fw->Requests().empty()) << "a zero length moves nothing";
}

}  // namespace
}  // namespace bcam::usbtest
