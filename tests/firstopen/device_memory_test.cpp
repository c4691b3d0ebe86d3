// EEPROM addressing (user area, SDK reserve, absolute addresses), flash
// action checks and the EEPROM size of a USB camera.
#include "firstopen/firstopen_fixture.h"

namespace bcam::test {
namespace {

TEST_F(FirstOpenTest, UserAreaReserveAndAbsoluteAddresses) {
  Open();
  const unsigned char data[4] = {1, 2, 3, 4};
  EXPECT_EQ(cam->write_EEPROM(0, data, 4), 4);
  EXPECT_EQ(cam->write_EEPROM(0x80000010u, data, 2), 2);
  std::vector<uint8_t> m = Device().Eeprom();
  EXPECT_EQ(m[192], 1);
  EXPECT_EQ(m[195], 4);
  EXPECT_EQ(m[16], 1);
  EXPECT_EQ(m[17], 2);
  unsigned char back[4] = {};
  EXPECT_EQ(cam->read_EEPROM(0, back, 4), 4);
  EXPECT_EQ(back[3], 4);

  unsigned char reserve[21] = {};
  EXPECT_EQ(cam->DllWrEEPROM(100, reserve, 21), BRISOMATCAM_E_INVALIDARG) << "100 + 21 + 72 > 192";
  std::fill(reserve, reserve + 20, uint8_t(9));
  EXPECT_EQ(cam->DllWrEEPROM(100, reserve, 20), 20);
  m = Device().Eeprom();
  EXPECT_EQ(m[172], 9);
  EXPECT_EQ(m[191], 9);
  EXPECT_NE(m[171], 9);
  EXPECT_EQ(m[192], 1) << "the user area is untouched";

  EXPECT_EQ(cam->read_EEPROM(0, nullptr, 4), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(cam->read_EEPROM(0, back, 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(cam->get_EEPROMSize(), 0x10000 - 192);
}

TEST_F(FirstOpenTest, FlashActionsAreCheckedBeforeTheDevice) {
  Open();
  unsigned char b[4];
  struct {
    unsigned action, length;
    void* buffer;
    bool refused;
  } cases[] = {
      {7, 4, b, true},        {4, 4, nullptr, true},          {4, 0, b, true}, {5, 0, b, true}, {6, 0, nullptr, true},
      {0, 0, nullptr, false}, {0x01000006, 1, nullptr, false}};
  for (const auto& c : cases) {
    const HRESULT hr = cam->rwc_Flash(c.action, 0, c.length, c.buffer);
    // The simulated device has no flash: a call that reaches it answers E_NOTIMPL.
    EXPECT_EQ(hr, c.refused ? BRISOMATCAM_E_INVALIDARG : BRISOMATCAM_E_NOTIMPL) << c.action;
  }
}

}  // namespace
}  // namespace bcam::test
