// The imaging-kit seam: the null kit everywhere, and a working kit that the
// table steps use when present (its results must equal the own kernels').
#include "pipeline_fixture.h"

namespace bcam::test {
namespace {

// Declines everything but the 8-bit tables, which it really applies.
class TableKit final : public NullImagingKit {
 public:
  struct Spec : KitLutSpec {
    std::vector<uint8_t> table;
  };
  bool Present() const override { return true; }
  // Keeps a copy of the first of the given tables, 256 entries, and ignores the last argument.
  // That is enough here because the grey frame has one channel. The counter shows how often the
  // pipeline prepares a table.
  std::shared_ptr<KitLutSpec> MakeLut8(const uint8_t* const* tables, int) override {
    ++built;
    auto s = std::make_shared<Spec>();
    s->table.assign(tables[0], tables[0] + 256);
    return s;
  }
  // Works in place. Rows lie step bytes apart, but only w * channels samples of each are mapped,
  // so row padding stays as it was. The cast relies on the spec having come from MakeLut8 of this
  // class.
  bool ApplyLut8(const KitLutSpec& spec, uint8_t* image, int step, int w, int h, int channels) override {
    ++applied;
    const auto& t = static_cast<const Spec&>(spec).table;
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < w * channels; ++i) image[y * step + i] = t[image[y * step + i]];
    return true;
  }
  int built = 0;
  int applied = 0;
};

// Declared first in a test, so it is destroyed last, after the pipelines, and also when an
// assertion leaves the test early.
struct KitScope {
  uint32_t flags = LogFlagsNow();
  ~KitScope() {
    SetImagingKit(nullptr);
    LogFlags = flags;
  }
};

TEST(ImagingKit, NullKitKeepsEverySwitchOff) {
  KitScope scope;
  EXPECT_FALSE(Kit().Present());
  LogFlags = LOG_IMAGING_KIT | LOG_KIT_VARIANT;
  auto row = MakeRow(0);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 8, 8));
  EXPECT_FALSE(p->useKit);
  EXPECT_FALSE(p->useKitLut);
  EXPECT_EQ(p->kitScratch.get(), nullptr);
}

TEST(ImagingKit, PresentKitRunsTheLinearTableLikeTheOwnKernel) {
  KitScope scope;
  auto row = MakeRow(MODEL_FLAG_MONO, 16, 8);
  std::vector<uint8_t> table(256);
  // The cast wraps modulo 256, so the table is not monotonic: 50 gives 151, but 100 gives 301 -
  // 256 = 45.
  for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(v * 3 + 1);
  PLConfigTV7 c = MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputGray8, 6, 2);
  c.linear8 = table.data();
  std::vector<uint8_t> frame = {0, 1, 2, 50, 100, 255, 3, 4, 5, 6, 7, 8};
  // Runs the same frame twice through one pipeline, with or without the kit. The kit and the flags
  // must be in place before NewPipeline, since useKitLut is already settled when it returns.
  auto run = [&](bool kit) {
    TableKit fake;
    SetImagingKit(kit ? &fake : nullptr);
    LogFlags = LOG_IMAGING_KIT | LOG_KIT_VARIANT;
    auto p = NewPipeline<uint8_t>(c);
    EXPECT_EQ(p->useKitLut != 0, kit);
    std::vector<uint8_t> raw = frame, out(RowStride8(6, 1) * 2);
    PL_RunMono8(p.get(), raw.data(), out.data(), nullptr, 0, 0, nullptr);
    // The input is refilled first, so the second run starts from the same samples whatever the
    // first did to the buffer.
    PL_RunMono8(p.get(), (raw = frame).data(), out.data(), nullptr, 0, 0, nullptr);
    EXPECT_EQ(fake.built, kit ? 1 : 0);  // the prepared table is reused
    EXPECT_EQ(fake.applied, kit ? 2 : 0);
    // The pipeline goes while its kit is still installed. The kit is a local of this lambda, so
    // the global pointer must be cleared before the return.
    p.reset();
    SetImagingKit(nullptr);
    return out;
  };
  EXPECT_EQ(run(true), run(false));
}

}  // namespace
}  // namespace bcam::test
