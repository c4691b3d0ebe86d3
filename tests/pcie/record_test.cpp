// The camera record and the manager over simulated grabber channels: the
// description read through the manifest, the records a pass builds and
// drops, the list, the look-ups and the callback, on a clock that moves by
// the sleeps taken.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "channel_rig.h"
#include "pcie/manager/manager.h"
#include "pcie/record/pci_cam.h"
#include "peers/feature_cam/feature_cam.h"
#include "tl/description/unzip.h"

namespace bcam::pcietest {
namespace {

using pciesim::Taken;

std::string Narrow(const BrisomatcamChar* text) {
  std::string out;
  for (; *text; ++text) out.push_back(char(*text));
  return out;
}

// The reads of the description's bytes, by size.
std::vector<size_t> PieceReads(const pciesim::GrabberSim& sim) {
  std::vector<size_t> out;
  for (const auto& e : sim.Journal())
    if (e.kind == Taken::Read && e.address >= featurecam::kDescriptionAddress && e.address < pciesim::kManifestAddress)
      out.push_back(e.bytes.size());
  return out;
}

struct RecordCase {
  const char* name;
  std::optional<std::string> description;  // none: the camera's archive
  bool described;
  std::vector<size_t> pieces;
};

std::vector<size_t> Pieces(size_t size) {
  std::vector<size_t> out(size / 1024, 1024);
  if (size % 1024) out.push_back(size % 1024);
  return out;
}

TEST(PcieRecord, DescriptionsOfEveryKind) {
  const std::string zip = FeatureCamZip();
  std::string text;
  ASSERT_TRUE(unzip(zip, text));
  const RecordCase cases[] = {
      {"the camera's archive", std::nullopt, true, Pieces(zip.size())},
      {"manifest size 0", std::string(), false, {}},
      {"1024 bytes in one piece", std::string(1024, 'x'), false, {1024}},
      {"1025 bytes in two", std::string(1025, 'x'), false, {1024, 1}},
      {"a description stored unzipped", text, false, Pieces(text.size())},
      {"one byte above the largest size", std::string(0x100000, 'x'), false, {}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChannelRig rig;
    if (c.description) rig.sim.SetDescription(*c.description);
    auto channel = std::shared_ptr<pcie::PciBase>(std::move(rig.channel));
    pcie::PciCam record(channel);
    EXPECT_EQ(Narrow(record.Record().id), "|kjpciedrv0");
    EXPECT_EQ(bool(record.Camera()), c.described);
    EXPECT_EQ(record.Model() != nullptr, c.described);
    EXPECT_EQ(record.Record().model, record.Model());
    EXPECT_EQ(PieceReads(rig.sim), c.pieces);
    if (c.described) {
      EXPECT_EQ(Narrow(record.Record().displayname), Narrow(record.Model()->name));
      EXPECT_FALSE(record.Camera()->deviceid.empty());
    } else {
      EXPECT_EQ(record.Record().displayname[0], 0);
    }
  }
}

TEST(PcieRecord, ACameraThatStopsAnsweringGetsNoDescription) {
  ChannelRig rig;
  rig.clock.SetStepMs(25);
  auto channel = std::shared_ptr<pcie::PciBase>(std::move(rig.channel));
  pciesim::SimFaults silent;
  silent.silent = true;
  rig.sim.SetFaults(silent);
  EXPECT_TRUE(pcie::readxml(*channel).empty());
  pcie::PciCam record(channel);
  EXPECT_EQ(record.Model(), nullptr);
  EXPECT_FALSE(record.Camera());
}

// ---- The manager -----------------------------------------------------------

// Two channels on one clock; the callback holds the manager's thread until
// the test lets it go, so that the test changes the cameras between passes.
struct ManagerRig {
  ManagerRig() {
    clock.SetStepMs(16);
    for (int i = 0; i < 2; ++i) {
      auto owned = std::make_unique<AreaMedium>(areas[i], clock);
      channels["kjpciedrv" + std::to_string(i)] =
          std::make_shared<pcie::PciBase>("kjpciedrv" + std::to_string(i), std::move(owned));
    }
    sims[1].PokeText(0x0040, "second");
  }
  void Changed() {
    std::unique_lock<std::mutex> lock(mutex);
    ++calls;
    at.push_back(clock.Ms());
    cv.notify_all();
    cv.wait(lock, [&] { return released >= calls || ending; });
  }
  // Waits for callback `n` (the thread stays in it until Release).
  bool AwaitCall(int n) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(20), [&] { return calls >= n; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex);
    ++released;
    cv.notify_all();
  }
  void End() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ending = true;
    }
    cv.notify_all();
    manager.reset();
  }
  void Silence(int i, bool silent) {
    pciesim::SimFaults f;
    f.silent = silent;
    sims[i].SetFaults(f);
  }
  std::vector<std::string> Listed() {
    std::vector<VaskcamDeviceV2> list;
    manager->EnumList(list);
    std::vector<std::string> ids;
    for (const auto& d : list) ids.push_back(Narrow(d.id));
    return ids;
  }
  void Start() {
    started = clock.Ms();
    manager = std::make_unique<pcie::PciMngr>([this] { Changed(); }, channels);
  }

  JumpClock clock;
  port::ScopedClock scoped{clock};
  pciesim::GrabberSim sims[2] = {pciesim::GrabberSim{FeatureCamZip()}, pciesim::GrabberSim{FeatureCamZip()}};
  pciesim::SimAreas areas[2] = {pciesim::SimAreas{sims[0]}, pciesim::SimAreas{sims[1]}};
  pcie::ChannelMap channels;
  std::mutex mutex;
  std::condition_variable cv;
  int calls = 0, released = 0;
  bool ending = false;
  std::vector<int64_t> at;
  int64_t started = 0;
  std::unique_ptr<pcie::PciMngr> manager;
};

TEST(PcieManager, PassesListDropAndCallBackOncePerChangingPass) {
  ManagerRig rig;
  rig.Start();
  ASSERT_TRUE(rig.manager->Threaded());
  ASSERT_TRUE(rig.AwaitCall(1));
  // The first pass comes 100 ms after creation, in 16-ms steps.
  EXPECT_GE(rig.at[0] - rig.started, 100);
  EXPECT_LT(rig.at[0] - rig.started, 100 + 16 + 16);
  EXPECT_EQ(rig.Listed(), (std::vector<std::string>{"|kjpciedrv0", "|kjpciedrv1"}));
  // The look-ups.
  EXPECT_TRUE(rig.manager->Find("|kjpciedrv1"));
  EXPECT_FALSE(rig.manager->Find("|kjpciedrv2"));
  EXPECT_FALSE(rig.manager->Find("kjpciedrv1"));
  const auto second = rig.manager->Find("name:second");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Channel()->Id(), "kjpciedrv1");
  EXPECT_FALSE(rig.manager->Find("name:"));
  const std::string sn = second->Camera()->deviceid;
  // Both cameras carry the same serial number: the first in id order.
  EXPECT_EQ(rig.manager->Find("sn:" + sn)->Channel()->Id(), "kjpciedrv0");
  EXPECT_FALSE(rig.manager->Find("sn:" + sn + "x"));

  const VaskcamModelV2* secondModel = second->Model();
  // Two cameras of one model share its row.
  EXPECT_EQ(rig.manager->Find("|kjpciedrv0")->Model(), secondModel);
  // One camera stops answering: dropped at the next pass, one callback.
  rig.Silence(1, true);
  rig.Release();
  ASSERT_TRUE(rig.AwaitCall(2));
  EXPECT_GE(rig.at[1] - rig.at[0], 3000);
  EXPECT_EQ(rig.Listed(), (std::vector<std::string>{"|kjpciedrv0"}));
  EXPECT_FALSE(rig.manager->Find("|kjpciedrv1"));
  // Two change in one pass: one callback.
  rig.Silence(1, false);
  rig.Silence(0, true);
  rig.Release();
  ASSERT_TRUE(rig.AwaitCall(3));
  EXPECT_EQ(rig.Listed(), (std::vector<std::string>{"|kjpciedrv1"}));
  // The camera that came back has a new record on the row it had.
  EXPECT_NE(rig.manager->Find("|kjpciedrv1"), second);
  EXPECT_EQ(rig.manager->Find("|kjpciedrv1")->Model(), secondModel);

  // An open camera (its busy mark held) is not probed and stays listed
  // after it stops answering, until it is given back.
  ASSERT_TRUE(rig.channels["kjpciedrv1"]->Busy().TryTake());
  rig.Silence(0, false);
  rig.Silence(1, true);
  rig.sims[1].ClearJournal();
  rig.Release();
  ASSERT_TRUE(rig.AwaitCall(4));  // camera 0 is back
  EXPECT_EQ(rig.Listed(), (std::vector<std::string>{"|kjpciedrv0", "|kjpciedrv1"}));
  const int64_t since = rig.clock.Ms();
  rig.Release();
  while (rig.clock.Ms() < since + 2 * 3000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(rig.calls, 4);
  EXPECT_EQ(rig.Listed(), (std::vector<std::string>{"|kjpciedrv0", "|kjpciedrv1"}));
  for (const auto& e : rig.sims[1].Journal()) EXPECT_NE(e.kind, Taken::Read) << "probed while open";
  rig.channels["kjpciedrv1"]->Busy().Give();
  ASSERT_TRUE(rig.AwaitCall(5));
  EXPECT_EQ(rig.Listed(), (std::vector<std::string>{"|kjpciedrv0"}));
  rig.End();
}

TEST(PcieManager, ARecordWithoutDescriptionIsFoundByItsIdOnlyAndBuiltOncePerAppearance) {
  ManagerRig rig;
  rig.sims[0].SetDescription(std::string());
  rig.Start();
  ASSERT_TRUE(rig.AwaitCall(1));
  EXPECT_EQ(rig.Listed(), (std::vector<std::string>{"|kjpciedrv1"}));
  const auto bare = rig.manager->Find("|kjpciedrv0");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->Model(), nullptr);
  EXPECT_FALSE(rig.manager->Find("sn:" + rig.manager->Find("|kjpciedrv1")->Camera()->deviceid) == bare);
  // Later passes keep the bare record: no callback, no second description read.
  rig.sims[0].ClearJournal();
  const int64_t since = rig.clock.Ms();
  rig.Release();
  while (rig.clock.Ms() < since + 2 * 3000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(rig.calls, 1);
  for (const auto& e : rig.sims[0].Journal()) EXPECT_NE(e.address, pciesim::kManifestAddress + 8);
  rig.End();
}

TEST(PcieManager, NoChannelsNoThreadNothingListed) {
  pcie::PciMngr manager(nullptr, {});
  EXPECT_FALSE(manager.Threaded());
  std::vector<VaskcamDeviceV2> list;
  manager.EnumList(list);
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(manager.Find("|kjpciedrv0"));
}

}  // namespace
}  // namespace bcam::pcietest
