// The raw-output and output-format branches of the option set: clamping and
// the raw-2 host rule of OPTION_RAW, the sub-mode change while started, and
// the model rules of OPTION_RGB.
#include <gtest/gtest.h>

#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/flags.h"
#include "object/object_fixture.h"

namespace bcam::test {
namespace {

using OutputOptions = ObjectTest;

TEST_F(OutputOptions, RawIsClampedAndChangesItsFormAlsoWhileStarted) {
  // Starts at a value the option cannot have, so the 0 read next must have been written by the
  // call.
  int v = 7;
  EXPECT_EQ(cam->GetRawOption(&v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(cam->PutRawOption(5), BRISOMATCAM_S_OK);  // as 1
  EXPECT_TRUE(cam->Cfg()->raw);
  EXPECT_FALSE(cam->Cfg()->raw2);
  // The value 5 was stored as 1, so asking for 1 changes nothing and answers S_FALSE.
  EXPECT_EQ(cam->PutRawOption(1), BRISOMATCAM_S_FALSE);
  cam->started = 1;
  // Raw stays on and just raw2 flips, which is allowed while started. Going to 0 below would
  // switch raw off, so it is refused and -1 stays.
  EXPECT_EQ(cam->PutRawOption(-7), BRISOMATCAM_S_OK);  // as -1: only the form changes
  EXPECT_EQ(cam->GetRawOption(&v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, -1);
  EXPECT_TRUE(cam->Cfg()->raw2);
  EXPECT_EQ(cam->PutRawOption(0), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(cam->GetRawOption(&v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, -1);
  cam->started = 0;
  EXPECT_EQ(cam->PutRawOption(0), BRISOMATCAM_S_OK);
  EXPECT_FALSE(cam->Cfg()->raw);
  EXPECT_FALSE(cam->Cfg()->raw2);
  EXPECT_EQ(cam->GetRawOption(nullptr), BRISOMATCAM_E_POINTER);

  // On a raw-2 host a positive value becomes -1.
  const bool saved = Settings().Raw2;
  // The setting is shared by the whole process and put back at the end. The checks between are
  // EXPECT, which do not leave the function, so a failure cannot skip that.
  Settings().Raw2 = true;
  EXPECT_EQ(cam->PutRawOption(1), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->GetRawOption(&v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, -1);
  Settings().Raw2 = saved;
}

TEST(OutputFormatOption, FollowsTheModelAndTheStream) {
  // The 8-bit row loses the values 1 and 5, and the mono flag adds 3 and 4. Value 2 is accepted in
  // all three.
  const struct Case {
    uint64_t flags;      // added to the test row's
    uint8_t depth;       // the row's maximum bit depth
    HRESULT answers[7];  // values -1, 0 .. 5
  } cases[] = {
      {0,
       12,
       {BRISOMATCAM_E_INVALIDARG, BRISOMATCAM_S_FALSE, BRISOMATCAM_S_OK, BRISOMATCAM_S_OK, BRISOMATCAM_E_NOTIMPL,
        BRISOMATCAM_E_NOTIMPL, BRISOMATCAM_S_OK}},
      {0,
       8,
       {BRISOMATCAM_E_INVALIDARG, BRISOMATCAM_S_FALSE, BRISOMATCAM_E_NOTIMPL, BRISOMATCAM_S_OK, BRISOMATCAM_E_NOTIMPL,
        BRISOMATCAM_E_NOTIMPL, BRISOMATCAM_E_NOTIMPL}},
      {MODEL_FLAG_MONO,
       12,
       {BRISOMATCAM_E_INVALIDARG, BRISOMATCAM_S_FALSE, BRISOMATCAM_S_OK, BRISOMATCAM_S_OK, BRISOMATCAM_S_OK,
        BRISOMATCAM_S_OK, BRISOMATCAM_S_OK}},
  };
  for (const Case& c : cases) {
    sim::SimRow row;
    row.row.model.flag |= c.flags;
    row.row.max_bit_depth = c.depth;
    HVaskcam h = sim::OpenSim(row);
    ASSERT_NE(h, nullptr);
    sim::SimCamera* cam = sim::SimOf(h);
    for (int value = -1; value <= 5; ++value) {
      SCOPED_TRACE(::testing::Message() << "flags " << c.flags << ", depth " << int(c.depth) << ", " << value);
      // The list starts at value -1, hence the shift by one: value 5 reads answers[6].
      EXPECT_EQ(cam->PutRgbOption(value), c.answers[value + 1]);
      int got = -1;
      ASSERT_EQ(cam->GetRgbOption(&got), BRISOMATCAM_S_OK);
      if (c.answers[value + 1] == BRISOMATCAM_S_OK) EXPECT_EQ(got, value);
      // Returns to 0 so that each value is tried from the same state. The answer is S_FALSE when
      // the option never left 0, either because 0 was asked for or because the value was refused.
      ASSERT_EQ(cam->PutRgbOption(0), value == 0 || c.answers[value + 1] < 0 ? BRISOMATCAM_S_FALSE : BRISOMATCAM_S_OK);
    }
    EXPECT_EQ(cam->PutRgbOption(6), BRISOMATCAM_E_INVALIDARG);
    cam->started = 1;
    EXPECT_EQ(cam->PutRgbOption(2), BRISOMATCAM_E_UNEXPECTED);
    // Asking for the present value while started is no error, so the comparison with the stored
    // value comes before the check of the stream.
    EXPECT_EQ(cam->PutRgbOption(0), BRISOMATCAM_S_FALSE);
    // Cleared by hand, since no stream was started and close should find the object stopped.
    cam->started = 0;
    Brisomatcam_Close(h);
  }
}

}  // namespace
}  // namespace bcam::test
