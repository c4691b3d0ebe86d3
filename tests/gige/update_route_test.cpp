// The firmware update of a network camera through the C interface, against
// the simulated camera's flash on the test network: the sensor image is
// erased with one request, written in 1024-byte blocks (the last one padded
// with 0xFF) and read back; progress only rises, to 100; a camera that stops
// answering mid-write leaves the update failed.
#if defined(__linux__)
#include <string>
#include <vector>

#include "camera_fixture.h"
#include "peers/gige_sim/sim_storage.h"
#include "peers/gige_sim/sim_update_flash.h"
#include "support/library_copy.h"
#include "update/test_packer.h"

namespace bcam {
namespace {

using namespace gigesim;

constexpr uint32_t kParaZoneRead = 0x4004, kParaZoneWrite = 0x4005, kParaZoneErase = 0x4006;

std::vector<int> g_progress;
void BRISOMATCAM_CALL Progress(int percent, void*) { g_progress.push_back(percent); }

class GigeUpdate : public test::GigeCameraNet {
 protected:
  // The camera on the network with its memories, and its id; the update
  // opens the camera itself, so the fixture's handle is closed again.
  std::string Plug() {
    SimCameraProfile p = SimColourCamera();
    p.flashzones = {0x100000, 0x10000, 0x10000};
    storage_ = std::make_unique<SimStorage>(p.eepromsize, p.flashzones);
    flash_ = std::make_unique<SimUpdateFlash>(p.flashzones[0]);
    const std::string id = "~" + p.sid.text;
    EXPECT_NE(Open(p), nullptr);
    sim_->SetCommandHook(flash_->Chain(storage_->Hook()));
    // The update fits the package to the camera by its model name.
    char name[64] = {};
    named_ = h_ != nullptr && BaseImpl::FromHandle(h_)->get_ModelName(name) >= 0;
    Brisomatcam_Close(h_);
    h_ = nullptr;
    return id;
  }
  HRESULT Update(const std::string& id, const std::vector<uint8_t>& package) {
    const auto file = dir_.path() / "update.bin";
    test::WriteFile(file, std::string(package.begin(), package.end()));
    g_progress.clear();
    return Brisomatcam_Update(test::WideId(id).c_str(), test::WideId(file.string()).c_str(), &Progress, nullptr);
  }
  std::unique_ptr<SimStorage> storage_;
  std::unique_ptr<SimUpdateFlash> flash_;
  test::TempDir dir_;
  bool named_ = false;
};

TEST_F(GigeUpdate, TheSensorImageIsErasedWrittenInBlocksAndReadBack) {
  const std::string id = Plug();
  if (IsSkipped() || HasFatalFailure()) return;
  if (!named_) GTEST_SKIP() << "the camera object gives no model name yet";
  updatetest::PackLayout layout;
  layout.sensor = updatetest::Pattern(4097, 3);
  ASSERT_EQ(Update(id, updatetest::Pack(layout)), BRISOMATCAM_S_OK);
  const std::vector<uint8_t> zone = flash_->Zone();
  ASSERT_GE(zone.size(), 5120u);
  EXPECT_EQ(std::vector<uint8_t>(zone.begin(), zone.begin() + 4097), layout.sensor);
  EXPECT_EQ(std::vector<uint8_t>(zone.begin() + 4097, zone.begin() + 5120), std::vector<uint8_t>(1023, 0xFF))
      << "the last block is padded";
  EXPECT_EQ(flash_->Count(kParaZoneErase), 1u);
  EXPECT_EQ(flash_->Count(kParaZoneWrite), 5u) << "four whole blocks and one padded";
  EXPECT_GE(flash_->Count(kParaZoneRead), 5u);
  ASSERT_FALSE(g_progress.empty());
  for (size_t i = 1; i < g_progress.size(); ++i) EXPECT_GE(g_progress[i], g_progress[i - 1]) << i;
  EXPECT_EQ(g_progress.back(), 100);
  for (int p : g_progress) EXPECT_LE(p, 100);
}

TEST_F(GigeUpdate, ACameraThatStopsAnsweringMidWriteFailsTheUpdate) {
  const std::string id = Plug();
  if (IsSkipped() || HasFatalFailure()) return;
  if (!named_) GTEST_SKIP() << "the camera object gives no model name yet";
  flash_->Refuse(kParaZoneWrite, 2);
  updatetest::PackLayout layout;
  layout.sensor = updatetest::Pattern(4096, 9);
  EXPECT_LT(Update(id, updatetest::Pack(layout)), 0);
  EXPECT_TRUE(g_progress.empty() || g_progress.back() < 100) << "no report of a whole update";
  const std::vector<uint8_t> zone = flash_->Zone();
  EXPECT_EQ(std::vector<uint8_t>(zone.begin(), zone.begin() + 2048),
            std::vector<uint8_t>(layout.sensor.begin(), layout.sensor.begin() + 2048))
      << "the blocks before the failure stay written";
}

}  // namespace
}  // namespace bcam
#endif
