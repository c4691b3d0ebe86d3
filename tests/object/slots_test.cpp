// The ICam table of a real camera object seen as a C struct of function
// pointers, as COM clients of the filter build see it: each of the slots 0 to
// 196 reaches the operation of its name.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>

#include "foundation/log/log.h"
#include "object/object_fixture.h"
#include "support/library_copy.h"

namespace bcam::test {
namespace {

#define BCAM_SELF_FIRST(...) (void* self __VA_OPT__(, ) __VA_ARGS__)
#define BCAM_C_SLOT(slot, type, name, params, args) type(BRISOMATCAM_CALL* name) BCAM_SELF_FIRST params;

// The C view of the table: one function pointer per slot, the object first.
struct ICamTable {
  HRESULT(BRISOMATCAM_CALL* QueryInterface)(void* self, const Guid* iid, void** out);
  uint32_t(BRISOMATCAM_CALL* AddRef)(void* self);
  uint32_t(BRISOMATCAM_CALL* Release)(void* self);
  BCAM_ICAM_SLOTS(BCAM_C_SLOT)
};
static_assert(sizeof(ICamTable) == BCAM_ICAM_SLOT_COUNT * sizeof(void*));

const ICamTable& TableOf(HVaskcam h) { return **reinterpret_cast<ICamTable* const*>(h); }

// Calls a slot with every argument zero or null; the answer as a number.
template <class R, class... A>
int64_t CallZero(R(BRISOMATCAM_CALL* fn)(void*, A...), void* self) {
  if constexpr (std::is_void_v<R>) {
    fn(self, A{}...);
    return 0;
  } else if constexpr (std::is_pointer_v<R>) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(fn(self, A{}...)));
  } else {
    return static_cast<int64_t>(fn(self, A{}...));
  }
}

// Operations with an answer of their own (every other slot answers E_NOTIMPL
// and logs "<name>: notimpl": this camera lacks their features).
const std::
    set<int>
        kOwnAnswers = {80,  81,  134, 140, 163, 164,  // the region of interest
                       3,   4,   5,   6,   9,   10,  11,  12,  13,  15,  16,  27,  28,  29,  30,  31,  32,  33,
                       34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,
                       52,  53,  54,  55,  56,  57,  58,  59,  60,  68,  69,  70,  71,  72,  73,  74,  75,  76,
                       77,  78,  79,  82,  84,  86,  87,  89,  90,  91,  92,  93,  94,  95,  96,  97,  102, 103,
                       104, 105, 107, 108, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 127, 128,
                       129, 130, 131, 132, 133, 137, 138, 139, 141, 142, 143, 146, 147, 149, 150, 153, 154, 155,
                       156, 157, 158, 159, 160, 161, 162, 165, 167, 169, 171, 172, 176, 177, 184, 185, 186, 187,
                       192, 193, 194, 109, 144, 145, 170, 189, 190, 191, 195, 196};  // I/O lines, self trigger, values by name, the store
// The balance and histogram slots.
const std::set<int> kBalanceAnswers = {8, 14, 17, 18, 25, 26, 61, 62, 67, 98, 99, 100, 101, 166};
// The vignetting slots answer through the parameter layer.
const std::set<int> kVignettingSlots = {19, 20, 21, 22, 23, 24, 63, 64, 65, 66};
// The calibration, correction-file and defect-reload slots answer through the parameter layer.
const std::set<int> kCorrectionSlots = {106, 110, 123, 124, 125, 126, 148, 151, 152, 173};
// The level-range slots: the automatic range needs a running camera, the
// mode form its level arrays, the getter answers with nothing to fill.
const std::map<int, int64_t> kLevelRangeAnswers = {
    {7, BRISOMATCAM_E_UNEXPECTED}, {135, BRISOMATCAM_E_POINTER}, {136, BRISOMATCAM_S_OK}};

class SlotTable : public ObjectTest {
 protected:
  void SetUp() override {
    LogResetForTest();
    ASSERT_EQ(LogOpenHostFile((dir_.path() / "slots.log").native().c_str()), BRISOMATCAM_S_OK);
    ASSERT_GE(LogSetLevel(2), 0);
    ObjectTest::SetUp();
  }
  void TearDown() override {
    ObjectTest::TearDown();
    LogResetForTest();
  }
  // Log text written since the last call.
  std::string NewLog() {
    std::ifstream in(dir_.path() / "slots.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    std::string fresh = all.substr(std::min(seen_, all.size()));
    seen_ = all.size();
    return fresh;
  }

  TempDir dir_;
  size_t seen_ = 0;
};

TEST_F(SlotTable, EverySlotReachesTheOperationOfItsName) {
  const ICamTable& t = TableOf(h);
  void* self = h;
  NewLog();

  void* out = nullptr;
  EXPECT_EQ(t.QueryInterface(self, &IID_IStillImage, &out), BRISOMATCAM_S_OK);
  EXPECT_EQ(out, static_cast<void*>(static_cast<IStillImage*>(cam)));
  EXPECT_EQ(t.AddRef(self), 2u);
  EXPECT_EQ(t.Release(self), 2u);

#define BCAM_CHECK_SLOT(slot, type, name, params, args)                                                               \
  if (kLevelRangeAnswers.count(slot) != 0) {                                                                          \
    EXPECT_EQ(CallZero(t.name, self), kLevelRangeAnswers.at(slot)) << slot;                                           \
  } else if (kOwnAnswers.count(slot) == 0 && kBalanceAnswers.count(slot) == 0 && kVignettingSlots.count(slot) == 0 && \
             kCorrectionSlots.count(slot) == 0) {                                                                     \
    EXPECT_EQ(CallZero(t.name, self), int64_t(BRISOMATCAM_E_NOTIMPL)) << slot;                                        \
    EXPECT_NE(NewLog().find(#name ": notimpl"), std::string::npos) << slot << " " #name;                              \
  }
  BCAM_ICAM_SLOTS(BCAM_CHECK_SLOT)
#undef BCAM_CHECK_SLOT

  // A stopped camera takes no calibration; without a ready table nothing is
  // exported, and a missing file is not imported.
  EXPECT_EQ(t.FfcOnce(self), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(t.DfcOnce(self), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(t.FpncOnce(self), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(t.FfcExport(self, nullptr), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_LT(t.DfcImport(self, nullptr), 0);
  EXPECT_EQ(t.reset_Defect(self), BRISOMATCAM_E_FAIL);  // no stored table to read again

  // The slots with answers of their own, each told apart by its effect.
  static int seen;
  seen = 0;
  auto expo = [](void*) { seen = 9; };
  auto chrome = [](void*) { seen = 56; };
  EXPECT_EQ(t.put_ExpoCallback(self, expo, &seen), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->callbacks.expoCtx, &seen);
  EXPECT_EQ(t.put_ChromeCallback(self, chrome, nullptr), BRISOMATCAM_S_OK);
  cam->OnExpoChanged();
  EXPECT_EQ(seen, 9);
  cam->OnChrome();
  EXPECT_EQ(seen, 56);
  EXPECT_EQ(t.put_RawCallback(self, nullptr, &seen), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->callbacks.rawCtx, &seen);
  uint64_t flags = 0;
  EXPECT_EQ(t.get_ModelFlags(self, &flags), BRISOMATCAM_S_OK);
  EXPECT_EQ(flags, row.row.model.flag);
  EXPECT_EQ(t.put_XY(self, 3, -4), BRISOMATCAM_S_OK);
  EXPECT_EQ(t.put_Roi(self, 0, 0, 0, 0), BRISOMATCAM_S_FALSE);  // no region set: unchanged
  EXPECT_EQ(t.get_FinalSize(self, nullptr, nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(t.put_RoiMode(self, 1, 2, 3), BRISOMATCAM_E_NOTIMPL);  // the device's answer
  EXPECT_EQ(t.DllSetHwEvent(self, 2, 7, 9), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam->CallsOf(114).size(), 1u);
  EXPECT_EQ(cam->CallsOf(114)[0].args, "3, -4");
  ASSERT_EQ(cam->CallsOf(75).size(), 1u);
  EXPECT_EQ(cam->CallsOf(75)[0].args, "0x2, 1, 9");  // the switch reduced to 0 or 1, the third as given
  // No I/O lines, no self trigger on this row; names the object does not
  // know reach the device.
  int io = 0;
  EXPECT_EQ(t.IoControl(self, 0, 3, 0, &io), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(t.put_SelfTrigger(self, nullptr), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(t.get_SelfTrigger(self, nullptr), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(t.ReadPtr(self, "cls", nullptr, 0), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(t.query_Model(self), row.Model());
  NewLog();
  EXPECT_EQ(t.pull_image(self, 0, nullptr, 0, 0, nullptr), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_NE(NewLog().find("pull_image: unexpected"), std::string::npos);
  EXPECT_EQ(t.pull_stillimage(self, 0, nullptr, 0, 0, nullptr), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_NE(NewLog().find("pull_stillimage: unexpected"), std::string::npos);
  EXPECT_EQ(t.DllPullImagePtr(self, &seen, 24, &seen), 0);
  EXPECT_EQ(t.DllPutImagePtr(self, &seen, 24, &seen), 0);
  EXPECT_EQ(t.stop(self, 0), BRISOMATCAM_S_OK);
  EXPECT_NE(NewLog().find("stop: -->"), std::string::npos);

  // Slot 160 destroys the object.
  t.close(self);
  h = nullptr;
  const std::string closing = NewLog();
  EXPECT_NE(closing.find("close: <--"), std::string::npos);
  EXPECT_NE(closing.find("~PlBase"), std::string::npos);
  EXPECT_NE(closing.find("~BaseImpl"), std::string::npos);
  EXPECT_LT(closing.find("~PlBase"), closing.find("~BaseImpl"));  // the layer goes first
}

}  // namespace
}  // namespace bcam::test
