// The hand-over's own steps on single front buffers: packed frames come out
// as the unpacking routines give them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernels/raw/unpack.h"
#include "peers/sim/sim_camera.h"

namespace bcam::test {
namespace {

TEST(DeliveryUnpack, PackedFramesBecomeSixteenBitSamplesBeforeTheHandOver) {
  const struct {
    uint8_t format;
    void (*unpack)(void*, uint32_t, int, int);
  } cases[] = {{12, PL_UnpackPacked12}, {19, PL_UnpackPacked10}};
  for (const auto& c : cases) {
    sim::SimRow row;
    HVaskcam h = sim::OpenSim(row);
    ASSERT_NE(h, nullptr);
    sim::SimCamera* cam = sim::SimOf(h);
    ASSERT_GT(cam->init_frontbuffer({row.row.model.flag, 0, c.format, 64, 48, 64, 48, row.row.frame_bytes}, 0, false),
              0);
    FrontBuffer* f = cam->take_free(nullptr);
    ASSERT_NE(f, nullptr);
    f->pixelFormat = c.format;
    // The frame is handled as two bytes per sample, 64 x 48 x 2 = 6144 bytes, which is the size
    // after unpacking; packed input fills only the front of it.
    const size_t samples = 64 * 48;
    // The byte pattern steps by 7 modulo 256 (3, 10, 17, ...), so neighbouring bytes differ and a
    // shifted or swapped sample shows.
    for (size_t i = 0; i < samples * 2; ++i) f->data[i] = uint8_t(i * 7 + 3);
    // Copied before PrepareDelivery, which rewrites the buffer in place; afterwards the packed
    // input is gone.
    std::vector<uint8_t> expected(f->data, f->data + samples * 2);
    c.unpack(expected.data(), 0, 64, 48);
    uint32_t w = 0, ht = 0;
    CamRect region{};
    ASSERT_TRUE(cam->PrepareDelivery(f, w, ht, region));
    EXPECT_EQ(w, 64u);
    EXPECT_EQ(ht, 48u);
    EXPECT_EQ(std::memcmp(f->data, expected.data(), samples * 2), 0) << int(c.format);
    cam->release_front(f);
    Brisomatcam_Close(h);
  }
}

}  // namespace
}  // namespace bcam::test
