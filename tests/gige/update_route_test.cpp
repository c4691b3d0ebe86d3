// The firmware update of a network camera through the C interface, against
// the simulated camera's flash on the test network: the sensor image is
// erased with one request, written in 1024-byte blocks (the last one padded
// with 0xFF) and read back; progress only rises, to 100; a camera that stops
// answering mid-write leaves the update failed. The whole update on the
// clock: the FPGA image goes into the plain flash without read-back and the
// camera is given a minute to reload it, the firmware image goes as the
// named upload block and is read back, and the restarted camera reports
// both new versions without a restart of the back-end.
#if defined(__linux__)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "camera_fixture.h"
#include "gige/net/queue.h"
#include "peers/usb_sim/clock_pump.h"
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
  ASSERT_TRUE(named_) << "the camera object gives its model name";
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
  ASSERT_TRUE(named_) << "the camera object gives its model name";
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

TEST_F(GigeUpdate, AFirmwareImageBeyondTheUploadBlockIsNotSent) {
  const std::string id = Plug();
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_TRUE(named_) << "the camera object gives its model name";
  updatetest::PackLayout layout;
  layout.flags = "GIGE 1\n";
  layout.firmware = updatetest::Pattern(1281, 4);  // one byte more than the block holds
  EXPECT_EQ(Update(id, updatetest::Pack(layout)), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(flash_->Count(16392), 0u);
  EXPECT_EQ(flash_->Count(3), 0u) << "no reset after a failed update";
  EXPECT_TRUE(g_progress.empty() || g_progress.back() < 100);
}

constexpr uint32_t kParaPlainWrite = 5, kParaPlainRead = 4, kParaUpload = 16392, kParaUploadRead = 16393;
constexpr uint32_t kParaReload = 80, kParaReset = 3;

// The clock holds still while a command waits for its reply (a reply takes
// its time on the wire, not on the clock), but not for long: a command that
// is never answered still runs into its time-out.
bool CommandOnTheWire() {
  static std::atomic<int64_t> since{-1};
  const int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  if (!GigeResultAwaited()) {
    since = -1;
    return false;
  }
  int64_t expected = -1;
  since.compare_exchange_strong(expected, now);
  return now - since.load() < 500;
}

// Polls `pred` in real time (the clock runs on its own here) for at most 10 s.
bool Await(const std::function<bool()>& pred) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!pred() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return pred();
}

// The version text an image starts with.
std::string VersionOf(const std::vector<uint8_t>& image) {
  const auto end = std::find(image.begin(), image.begin() + std::min<ptrdiff_t>(15, ptrdiff_t(image.size())), 0);
  return std::string(image.begin(), end);
}

std::vector<uint8_t> Image(const std::string& version, size_t n, uint8_t seed) {
  std::vector<uint8_t> image = updatetest::Pattern(n, seed);
  std::copy(version.begin(), version.end(), image.begin());
  image[version.size()] = 0;
  return image;
}

// The same network, with the clock installed before anything starts.
class GigeUpdateOnClock : public GigeUpdate {
 protected:
  // The camera on the network, found in real time (a wait on the clock
  // would outrun discovery); its id.
  std::string PlugRestartable() {
    SimCameraProfile p = SimColourCamera();
    p.flashzones = {0x100000, 0x10000, 0x10000};
    storage_ = std::make_unique<SimStorage>(p.eepromsize, p.flashzones);
    flash_ = std::make_unique<SimUpdateFlash>(p.flashzones[0]);
    id_ = "~" + p.sid.text;
    SimCameraOptions o;
    o.profile = std::move(p);
    sim_ = &Camera(std::move(o));
    sim_->SetCommandHook(flash_->Chain(storage_->Hook()));
    // The camera runs what it holds once it reloads (the FPGA from its
    // plain flash) or restarts (the uploaded firmware).
    flash_->OnReload([this] { sim_->SetVersions(sim_->Profile().fwver.text, VersionOf(storage_->Zone(255))); });
    flash_->OnReset([this] { sim_->SetVersions(VersionOf(flash_->Upload()), sim_->Profile().fpgaver.text); });
    EXPECT_TRUE(Listed());
    return id_;
  }
  // Starts the back-end and waits until it lists the camera.
  bool Listed() {
    EXPECT_GE(Brisomatcam_GigeEnable(nullptr, nullptr), 0);
    VaskcamDeviceV2 list[16];
    return Await([&] { return Brisomatcam_EnumV2(list) == 1; });
  }
  // The versions the camera object reports, "fw fpga".
  std::string Versions() {
    HVaskcam h = Brisomatcam_Open(test::WideId(id_).c_str());
    if (h == nullptr) return "not opened";
    char fw[16] = {}, fpga[16] = {};
    const bool ok = Brisomatcam_get_FwVersion(h, fw) >= 0 && Brisomatcam_get_FpgaVersion(h, fpga) >= 0;
    Brisomatcam_Close(h);
    return ok ? std::string(fw) + " " + fpga : "not answered";
  }
  // Index of the first command of `para` from `from` on (size: none).
  size_t First(const std::vector<SimJournalEntry>& j, uint32_t para, size_t from = 0) {
    for (size_t i = from; i < j.size(); ++i)
      if (j[i].para == para) return i;
    return j.size();
  }
  usbsim::ClockPump pump{1000, &CommandOnTheWire};
  std::string id_;
};

TEST_F(GigeUpdateOnClock, TheFpgaReloadsForAMinuteAndTheFirmwareGoesAsOneBlock) {
  const std::string id = PlugRestartable();
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_EQ(Versions(), "1.2.3 0.9");
  updatetest::PackLayout layout;
  layout.flags = "SPI 1\nGIGE 1\n";
  layout.fpga = Image("2.4", 2500, 11);
  layout.firmware = Image("1.3.0.9", 1200, 12);
  sim_->ClearJournal();
  const int64_t start = pump.NowMs();
  ASSERT_EQ(Update(id, updatetest::Pack(layout)), BRISOMATCAM_S_OK);
  EXPECT_GE(pump.NowMs() - start, 60000);

  // The FPGA image in 1024-byte blocks, the last one padded, not read back.
  std::vector<uint8_t> fpga = layout.fpga;
  fpga.resize(3072, 0xFF);
  const std::vector<uint8_t> plain = storage_->Zone(255);
  EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.begin() + 3072), fpga);
  const std::vector<SimJournalEntry> j = sim_->Journal(SimEvent::Command);
  size_t lastWrite = j.size();
  for (size_t i = 0; i < j.size(); ++i)
    if (j[i].para == kParaPlainWrite) lastWrite = i;
  ASSERT_LT(lastWrite, j.size());
  EXPECT_EQ(First(j, kParaPlainRead), j.size()) << "no read-back";
  // Then the reload, given a minute on the clock before the firmware goes.
  const size_t reload = First(j, kParaReload, lastWrite);
  ASSERT_LT(reload, j.size());
  const size_t upload = First(j, kParaUpload, reload);
  ASSERT_LT(upload, j.size());
  EXPECT_GE(j[upload].timeMs - j[reload].timeMs, 60000);
  EXPECT_EQ(flash_->Count(kParaReload), 1u);
  // The firmware image as one block, read back, then the reset.
  const std::vector<uint8_t> held = flash_->Upload();
  EXPECT_EQ(std::vector<uint8_t>(held.begin(), held.begin() + 1200), layout.firmware);
  EXPECT_LT(First(j, kParaUploadRead, upload), First(j, kParaReset, upload));
  EXPECT_EQ(flash_->Count(kParaUploadRead), 1u);
  EXPECT_EQ(flash_->Count(kParaReset), 1u);

  ASSERT_FALSE(g_progress.empty());
  for (size_t i = 1; i < g_progress.size(); ++i) EXPECT_GE(g_progress[i], g_progress[i - 1]) << i;
  for (int p : g_progress) EXPECT_LE(p, 100);
  EXPECT_EQ(g_progress.back(), 100);

  // The restarted camera's replies describe what it now runs: the listed
  // record follows them, and the camera object opened on it reports both.
  EXPECT_TRUE(Await([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::shared_ptr<GCam> c = GigeFind(id_);
    return c && c->Description().fwver == "1.3.0.9" && c->Description().fpgaver == "2.4";
  }));
  EXPECT_EQ(Versions(), "1.3.0.9 2.4");
}

}  // namespace
}  // namespace bcam
#endif
