// Vignetting, the unsharp mask and pseudo colour inside the frame runs:
// each changes the delivered frame exactly as its kernel changes the frame
// the run gives without it, vignetting in bands equals one pass, and the
// pipeline setters clamp or refuse as they say.
#include "kernels/isa/image_rows.h"
#include "kernels/colour/pseudo_colour.h"
#include "kernels/colour/unsharp_mask.h"
#include "kernels/colour/vignetting.h"
#include "pipeline/runs/frame_steps.h"
#include "pipeline/pipeline_fixture.h"
#include "pipeline/colour/pseudo.h"
#include "pipeline/colour/usm.h"
#include "pipeline/corrections/vignet.h"

#include <functional>

namespace bcam::test {
namespace {

// Swaps both demosaic entries of the shared kernel table for SpreadDemosaic and puts the whole
// table back at the end of the scope. The copy is a member initialiser, so it is taken before the
// constructor body changes the table; without the restore, later tests would run with these
// entries.
struct Kernels {
  PlKernelTable saved = PlKernels();
  Kernels() {
    PlKernels().demosaic8 = &SpreadDemosaic<uint8_t>;
    PlKernels().demosaic16 = &SpreadDemosaic<uint16_t>;
  }
  ~Kernels() { PlKernels() = saved; }
};

// An empty function stands for a run without the step; RunWith tests for that first, since calling
// an empty std::function throws.
template <class T>
using StepSettings = std::function<void(Pipeline<T>&)>;

// One colour frame of width w through PL_RunRaw8/16 (rgb32 / rgb48), with
// `workers` band workers and the settings `setup` makes.
template <class T>
std::vector<T> RunWith(uint32_t h, unsigned workers, const StepSettings<T>& setup, uint32_t out = 0) {
  auto row = MakeRow(0);
  constexpr int32_t w = 41;
  // The sample type picks the raw format and, when out is 0, the output form: bytes give RAW8 to
  // RGB32, 16-bit samples RAW12 to RGB48. The kernel calls in the tests repeat these as 4
  // channels, or 3 channels at depth 12.
  const uint8_t fmt = sizeof(T) == 1 ? PIXELFORMAT_RAW8 : PIXELFORMAT_RAW12;
  if (out == 0) out = sizeof(T) == 1 ? kPlOutputRgb32 : kPlOutputRgb48;
  auto p = NewPipeline<T>(MakeConfig(*row, fmt, out, w, int32_t(h)));
  // ASSERT macros cannot be used in a function that returns a value, so a failed creation is
  // reported here and an empty frame goes back.
  EXPECT_TRUE(p);
  if (!p) return {};
  if (setup) setup(*p);
  // The settings are in place before a worker starts. With 0 workers the pool is left unstarted,
  // which gives the single pass that the banded runs are held against.
  if (workers) EXPECT_EQ(p->workers.Start(workers, &BandBody<T>, p.get()), workers);
  std::vector<T> raw(size_t(w) * h);
  // A repeatable pattern that stays below 240 or 4000. The second term shifts the rows against
  // each other: at w = 41, sample 41 is (5371 + 7) % 240 = 98.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = T((i * 131 + i / w * 7) % (sizeof(T) == 1 ? 240 : 4000));
  std::vector<T> image(RowStride<T>(w, p->channels) * h, 0);
  if constexpr (sizeof(T) == 1) {
    PL_RunRaw8(p.get(), raw.data(), image.data(), nullptr, 0, 0, nullptr);
  } else {
    PL_RunRaw16(p.get(), raw.data(), nullptr, image.data(), nullptr, 0, 0, nullptr);
  }
  return image;
}

std::vector<uint8_t> RunFrame8(uint32_t h, unsigned workers, const StepSettings<uint8_t>& setup) {
  return RunWith<uint8_t>(h, workers, setup);
}
std::vector<uint16_t> RunFrame16(uint32_t h, unsigned workers, const StepSettings<uint16_t>& setup) {
  return RunWith<uint16_t>(h, workers, setup);
}

TEST(VignetInRuns, BandsEqualOnePassAndTheKernel) {
  Kernels kernels;
  const StepSettings<uint8_t> on8 = [](Pipeline8& p) {
    PL_SetVignet(&p, 0.9, 0.05);
    ASSERT_TRUE(PL_EnableVignet(&p, true));
  };
  const StepSettings<uint16_t> on16 = [](Pipeline16& p) {
    PL_SetVignet(&p, -0.7, 0.1);
    ASSERT_TRUE(PL_EnableVignet(&p, true));
  };
  // An even height, an odd one, and 2 rows, which is fewer than the 3 workers of the last banded
  // run.
  for (uint32_t h : {1000u, 1001u, 2u}) {
    SCOPED_TRACE("height " + std::to_string(h));
    const auto plain8 = RunFrame8(h, 0, nullptr);
    const auto plain16 = RunFrame16(h, 0, nullptr);
    const auto single8 = RunFrame8(h, 0, on8);
    const auto single16 = RunFrame16(h, 0, on16);
    // The whole frame through the kernel, from the frame without the step.
    VignetMap map;
    BuildVignetMap(41, h, 0.9, 0.05, map);
    auto ref8 = plain8;
    VignetRows8(ref8.data(), 41, h, 0, 4, false, map);
    EXPECT_EQ(single8, ref8);
    // Guards against a step that does nothing: the equality above would hold for that too if the
    // kernel also left the frame alone.
    EXPECT_NE(single8, plain8);
    BuildVignetMap(41, h, -0.7, 0.1, map);
    auto ref16 = plain16;
    VignetRows16(ref16.data(), 41, h, 0, 3, false, 12, map);
    EXPECT_EQ(single16, ref16);
    for (unsigned n = 1; n <= 3; ++n) {
      EXPECT_EQ(RunFrame8(h, n, on8), single8) << n << " workers";
      EXPECT_EQ(RunFrame16(h, n, on16), single16) << n << " workers";
    }
  }
}

TEST(VignetSettings, ClampAndSwitch) {
  auto row = MakeRow(0);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 64, 48));
  ASSERT_TRUE(p);
  // Out-of-range values are brought into range and not refused: 150 is stored as 100 and -150 as
  // -100, while a mid point of 0.5 reads back as 0.25 and -1 as 0.
  EXPECT_EQ(PL_SetVignet(p.get(), 150.0, 0.5), 0);
  EXPECT_EQ(p->settings.vignetAmount, 100.0);
  EXPECT_EQ(p->settings.vignetMidPoint, 0.25);
  PL_SetVignet(p.get(), -150.0, -1.0);
  EXPECT_EQ(p->settings.vignetAmount, -100.0);
  EXPECT_EQ(p->settings.vignetMidPoint, 0.0);
  // No tables before the first switching on; switching off keeps them.
  EXPECT_FALSE(p->tables.Snapshot().vignet);
  ASSERT_TRUE(PL_EnableVignet(p.get(), true));
  ASSERT_TRUE(p->tables.Snapshot().vignet);
  EXPECT_EQ(p->tables.Snapshot().vignet->gain.size(), size_t(VignetRadius(64, 48)) + 1);
  EXPECT_TRUE(PL_VignetEnabled(p.get()));
  PL_EnableVignet(p.get(), false);
  EXPECT_FALSE(PL_VignetEnabled(p.get()));
  EXPECT_TRUE(p->tables.Snapshot().vignet);
}

TEST(UsmInRuns, SharpensAsTheKernelDoes) {
  Kernels kernels;
  for (uint32_t h : {40u, 2u}) {
    const auto plain8 = RunFrame8(h, 0, nullptr);
    const auto plain16 = RunFrame16(h, 0, nullptr);
    // The packed setting holds the amount in the low 16 bits, the radius in the next byte and the
    // threshold in the top one: here 150, 3 and 5.
    const auto sharp8 =
        RunFrame8(h, 0, [](Pipeline8& p) { ASSERT_EQ(PL_SetUSM(&p, 0x05030000u | 150), BRISOMATCAM_S_OK); });
    const auto sharp16 = RunFrame16(h, 0, [](Pipeline16& p) { PL_SetUsm(p, 500, 0, 0); });
    auto ref = [&](auto plain, uint8_t depth, uint8_t radius, int32_t amount, uint8_t threshold) {
      using T = typename decltype(plain)::value_type;
      std::vector<T> frame = plain, blurred(plain.size()), work(plain.size());
      const UsmJob<T> job{plain.data(), frame.data(), blurred.data(), work.data(), 41,   h, sizeof(T) == 1 ? 4u : 3u,
                          depth,        amount,       radius,         threshold,   false};
      UsmFrame(job, h);
      return frame;
    };
    EXPECT_NE(sharp8, plain8);
    // The kernel takes the amount scaled by 128 / 100: 150 becomes 192, and the 500 of the 16-bit
    // run becomes 640.
    EXPECT_EQ(sharp8, ref(plain8, 8, 3, 150 * 128 / 100, 5));
    EXPECT_EQ(sharp16, ref(plain16, 12, 2, 640, 0)) << "radius 0 stands for 2";
  }
}

TEST(UsmSettings, RefusedValuesKeepTheSetting) {
  auto row = MakeRow(0);
  auto p = NewPipeline<uint16_t>(MakeConfig(*row, PIXELFORMAT_RAW12, kPlOutputRgb48, 16, 16));
  ASSERT_TRUE(p);
  EXPECT_EQ(PL_SetUSM(p.get(), 0x00040064u), BRISOMATCAM_S_OK);
  // The cases run in order on one pipeline, so a refused value must leave what was stored before
  // it. Amount 501 and radius 11 (0x0B) are refused; amount 500 (0x01F4) with radius 10 and
  // threshold 255 passes; radius 0 is stored as 2.
  const struct {
    uint32_t packed;
    HRESULT hr;
    uint32_t stored;
  } cases[] = {{501, BRISOMATCAM_E_INVALIDARG, 0x00040064u},
               {0x000B0001u, BRISOMATCAM_E_INVALIDARG, 0x00040064u},
               {0xFF0A01F4u, BRISOMATCAM_S_OK, 0xFF0A01F4u},
               {0x00000001u, BRISOMATCAM_S_OK, 0x00020001u}};
  for (const auto& c : cases) {
    EXPECT_EQ(PL_SetUSM(p.get(), c.packed), c.hr) << std::hex << c.packed;
    EXPECT_EQ(p->usmSetting.load(), c.stored) << std::hex << c.packed;
  }
}

TEST(PseudoInRuns, PalettesReachTheOutput) {
  Kernels kernels;
  const auto plain8 = RunFrame8(20, 0, nullptr);
  const auto plain16 = RunFrame16(20, 0, nullptr);
  const auto jet8 = RunFrame8(20, 0, [](Pipeline8& p) {
    EXPECT_EQ(PL_SetPseudo(&p, PseudoSetting::Map, 7), 0);
    EXPECT_EQ(PL_SetPseudo(&p, PseudoSetting::Map, 7), 1);
  });
  const auto blend16 = RunFrame16(20, 0, [](Pipeline16& p) {
    PL_SetPseudo(&p, PseudoSetting::Start, 0x800000FFu);
    PL_SetPseudo(&p, PseudoSetting::End, 0x80FF0000u);
    // Map -1 travels as an unsigned value and selects the blend between the Start and End colours
    // set above, in place of a numbered palette.
    PL_SetPseudo(&p, PseudoSetting::Map, uint32_t(-1));
  });
  std::vector<double> l[3];
  const double weights[3] = {0.299, 0.587, 0.114};
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 65536; ++v) l[c].push_back(weights[c] * v);
  // Taken after the loops, since push_back may move a vector's storage and leave earlier pointers
  // dangling.
  const double* const luma[3] = {l[0].data(), l[1].data(), l[2].data()};
  PseudoPalettes jet, blend;
  BuildPseudoPalettes(7, 0, 0, 4, 0, jet);
  BuildPseudoPalettes(-1, 0x800000FFu, 0x80FF0000u, 3, 12, blend);
  auto ref8 = plain8;
  PseudoColour8(ref8.data(), 41, 20, 4, false, false, jet, luma);
  auto ref16 = plain16;
  PseudoColour16(ref16.data(), 41, 20, 3, false, false, 12, blend, luma);
  EXPECT_EQ(jet8, ref8);
  EXPECT_EQ(blend16, ref16);
  EXPECT_NE(jet8, plain8);
  // A grey output keeps its grey samples.
  auto mono = MakeRow(MODEL_FLAG_MONO);
  auto g = NewPipeline<uint8_t>(MakeConfig(*mono, PIXELFORMAT_RAW8, kPlOutputGray8, 8, 8));
  ASSERT_TRUE(g);
  PL_SetPseudo(g.get(), PseudoSetting::Map, 5);
  ASSERT_TRUE(g->tables.Snapshot().pseudo);
  EXPECT_FALSE(g->tables.Snapshot().pseudo->active);
}

}  // namespace
}  // namespace bcam::test
