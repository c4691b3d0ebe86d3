// "~adoffset" on a simulated camera whose layer stands in for the sensor's
// analogue-offset setter: the record is written as for "adoffset", and a
// 16-bit value reaches the sensor only once the record holds it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "object/object_fixture.h"
#include "peers/sim/sim_camera.h"
#include "peers/sim/sim_device.h"

namespace bcam {
namespace {

constexpr int kWriteEepromSlot = 28;

class AnalogueOffset : public test::ObjectTest {
 protected:
  std::vector<std::string> Applied() const {
    std::vector<std::string> out;
    for (const sim::SimCall& c : cam->Calls())
      if (c.name == "SetAdOffset") out.push_back(c.args);
    return out;
  }
  // The data bytes of the record at the reserve's address 72.
  std::vector<uint8_t> Record() const {
    const std::vector<uint8_t> e = cam->Eeprom();
    return std::vector<uint8_t>(e.begin() + 72, e.begin() + 92);
  }
};

TEST_F(AnalogueOffset, TwoBytesGoToTheSensorOnceTheRecordHoldsThem) {
  const uint16_t offset = 0x0123;
  EXPECT_EQ(DllWritePtr(h, "~adoffset", 2, &offset), 20);
  EXPECT_EQ(Applied(), std::vector<std::string>{"291"});
  const std::vector<uint8_t> want = {'$', '1', 'A', 0x23, 0x01, '#', '2', 'D', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Record(), want);

  // Other lengths keep the record only; "adoffset" never applies.
  const uint8_t four[4] = {1, 2, 3, 4};
  EXPECT_EQ(DllWritePtr(h, "~adoffset", 4, four), 20);
  EXPECT_EQ(DllWritePtr(h, "adoffset", 2, &offset), 20);
  EXPECT_EQ(Applied().size(), 1u);
  EXPECT_EQ(DllWritePtr(h, "~adoffset", 15, four), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Applied().size(), 1u);

  // A record that could not be written leaves the sensor as it was.
  cam->FailSlot(kWriteEepromSlot, BRISOMATCAM_E_FAIL);
  EXPECT_EQ(DllWritePtr(h, "~adoffset", 2, &offset), BRISOMATCAM_E_FAIL);
  EXPECT_EQ(Applied().size(), 1u);
}

}  // namespace
}  // namespace bcam
