#include <gtest/gtest.h>

#include "brisomatcam.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/config/global_options.h"
#include "startup/startup_fixture.h"

namespace bcam::test {
namespace {

using GlobalOptionsTest = SettingsTest;

TEST_F(GlobalOptionsTest, PutThenGetById) {
  struct Case {
    uint32_t id;
    int put;
    HRESULT putResult;
    HRESULT getResult;
    int got;  // read back when getResult is S_OK
  } cases[] = {
      {0x1008, 500, BRISOMATCAM_S_OK, BRISOMATCAM_S_OK, 500},
      {0x1007, 10000, BRISOMATCAM_S_OK, BRISOMATCAM_S_OK, 10000},
      {0x1007, 10001, BRISOMATCAM_E_INVALIDARG, BRISOMATCAM_S_OK, 0},
      {0x1007, -1, BRISOMATCAM_E_INVALIDARG, BRISOMATCAM_S_OK, 0},
      {0x1009, -2740, BRISOMATCAM_S_OK, BRISOMATCAM_S_OK, -2740},
      {0x100A, 250, BRISOMATCAM_S_OK, BRISOMATCAM_S_OK, 250},
      {0x100B, 7, BRISOMATCAM_S_OK, BRISOMATCAM_E_INVALIDARG, 0},
      {0x100C, 179, BRISOMATCAM_E_INVALIDARG, BRISOMATCAM_S_OK, 180},
      {0x100C, 401, BRISOMATCAM_E_INVALIDARG, BRISOMATCAM_S_OK, 180},
      {0x100C, 400, BRISOMATCAM_S_OK, BRISOMATCAM_S_OK, 400},
      {0x100C, 180, BRISOMATCAM_S_OK, BRISOMATCAM_S_OK, 180},
      {0x100F, 0, BRISOMATCAM_S_OK, BRISOMATCAM_S_OK, 0},
      {0x100F, 9, BRISOMATCAM_S_OK, BRISOMATCAM_S_OK, 1},
      {0x100D, 1, BRISOMATCAM_E_INVALIDARG, BRISOMATCAM_E_INVALIDARG, 0},
      {0x100E, 1, BRISOMATCAM_E_INVALIDARG, BRISOMATCAM_E_INVALIDARG, 0},
      {0x1006, 1, BRISOMATCAM_E_INVALIDARG, BRISOMATCAM_E_INVALIDARG, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << std::dec << " = " << c.put);
    Settings() = DllSettings{};
    EXPECT_EQ(GlobalPutOption(c.id, c.put), c.putResult);
    int v = 12345;
    EXPECT_EQ(GlobalGetOption(c.id, &v), c.getResult);
    EXPECT_EQ(v, c.getResult == BRISOMATCAM_S_OK ? c.got : 12345);
  }
}

TEST_F(GlobalOptionsTest, OneLossSettingLeavesTheOther) {
  ASSERT_EQ(GlobalPutOption(0x1007, 42), BRISOMATCAM_S_OK);
  ASSERT_EQ(GlobalPutOption(0x1008, 500), BRISOMATCAM_S_OK);
  int v = 0;
  GlobalGetOption(0x1007, &v);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(Settings().GvcpLost, 500);
  EXPECT_TRUE(GlobalPutOption(0x100B, 1) == BRISOMATCAM_S_OK && Settings().SupportWifi);
}

TEST_F(GlobalOptionsTest, NullValuePointer) {
  for (uint32_t id : {0x1007u, 0x1008u, 0x1009u, 0x100Au, 0x100Cu, 0x100Fu})
    EXPECT_EQ(GlobalGetOption(id, nullptr), BRISOMATCAM_E_POINTER) << id;
  EXPECT_EQ(GlobalGetOption(0x100B, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(GlobalGetOption(0x2000, nullptr), BRISOMATCAM_E_INVALIDARG);
}

TEST_F(GlobalOptionsTest, Keys) {
  int v = 0;
  EXPECT_EQ(GlobalReadPtr("maxdefectpixel", &v, 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 1048575);
  EXPECT_EQ(GlobalReadPtr("maxdefectsize", &v, 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 0x400000);
  EXPECT_EQ(GlobalReadPtr("maxgamma", &v, 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 180);
  EXPECT_EQ(GlobalReadPtr("tecfan", &v, 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(GlobalReadPtr(nullptr, &v, 0), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(GlobalReadPtr("maxgamma", nullptr, 0), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(GlobalReadPtr("unknown", nullptr, 0), BRISOMATCAM_E_POINTER);

  EXPECT_EQ(GlobalWritePtr("mintectarget", nullptr, -150), BRISOMATCAM_S_OK);
  EXPECT_EQ(GlobalReadPtr("mintectarget", &v, 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, -150);
  EXPECT_EQ(GlobalWritePtr("maxgamma", nullptr, 300), BRISOMATCAM_S_OK);
  EXPECT_EQ(GlobalWritePtr("maxgamma", nullptr, 401), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Settings().MaxGamma, 300);
  EXPECT_EQ(GlobalWritePtr("TecFan", nullptr, 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(Settings().TecFan);
  EXPECT_EQ(GlobalWritePtr("tecfan", nullptr, 0), BRISOMATCAM_S_OK);
  EXPECT_FALSE(Settings().TecFan);
  EXPECT_EQ(GlobalWritePtr("maxdefectsize", nullptr, 1), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(GlobalWritePtr(nullptr, nullptr, 1), BRISOMATCAM_E_POINTER);
}

}  // namespace
}  // namespace bcam::test
