// Producer search and loading over real copies of the test producer: what
// each producer receives, in order, what the log says, which producers stay
// loaded, the vendors' set-up and teardown, and the manager's thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "brisomatcam.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/startup/sequence.h"
#include "gentl/entry/backend.h"
#include "gentl/loading/manager.h"
#include "gentl/loading/protocol_map.h"
#include "gentl/loading/search.h"
#include "gentl/loading/vendor.h"
#include "gentl_fixture.h"
#include "port/clock.h"
#include "support/log_capture.h"

namespace bcam::test {
namespace {

namespace fs = std::filesystem;

std::string Text(const fs::path& p) {
  const auto u8 = p.u8string();
  return std::string(u8.begin(), u8.end());
}

// Log lines of the loader and the modules.
std::vector<std::string> LoaderLines(const LogCapture& log) {
  std::vector<std::string> out;
  for (const std::string& line : log.Lines())
    if (line.rfind("init", 0) == 0 || line.rfind("CtiModule", 0) == 0 || line.rfind("~CtiModule", 0) == 0 ||
        line.rfind("cticam", 0) == 0)
      out.push_back(line);
  return out;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::unique_ptr<CtiMngr> LoadNow(ProducerList list) {
  auto m = std::make_unique<CtiMngr>(std::move(list), nullptr);
  m->init();
  return m;
}

void TwoInterfaces(SimProducer& sim) {
  sim->addInterface("if0", "CXP", nullptr);
  sim->addInterface("if1", "CL", nullptr);
}

TEST(ProducerSearch, DirectoriesAreNormalisedOnceAndOrderedByPath) {
  TempDir dir;
  const fs::path a = dir.path() / "b-dir", b = dir.path() / "a-dir";
  const auto value = JoinPaths({a.native(), {}, (a / ".").native(), (a / "x" / "..").native(), b.native()});
  EXPECT_EQ(ProducerDirectories(value), (std::vector<fs::path>{b, a}));
  LogCapture log;
  const auto relative = JoinPaths({fs::path("rel").native(), a.native()});
  EXPECT_EQ(ProducerDirectories(relative), std::vector<fs::path>{a});
  EXPECT_TRUE(Contains(log.Lines(), "cticam_init: skip relative, rel"));
}

TEST(ProducerSearch, OnlyKnownNamesInTableOrderFromExistingDirectories) {
  TempDir dir;
  const fs::path a = dir.path() / "a", z = dir.path() / "z";
  for (const char* name : {"coaxlink.cti", "other.cti", "TLActiveSilicon_FBD02.cti", "my_coaxlink.cti"})
    WriteFile(a / name, "x");
  for (const char* name : {"ItkCXPBoardTL.cti", kMagewellCl, kMagewellCxp}) WriteFile(z / name, "x");
#if !defined(_WIN32)
  fs::create_symlink(dir.path() / "nowhere", a / "Matrox.CoaXPress.cti");
  fs::create_symlink(a, dir.path() / "link");
#endif
  WriteFile(dir.path() / "file", "x");
  ScopedEnv env("GENICAM_GENTL64_PATH",
                JoinPaths({z.native(), (dir.path() / "missing").native(), (dir.path() / "file").native(), a.native()}));
  EXPECT_EQ(SearchProducers(), (ProducerList{a / "TLActiveSilicon_FBD02.cti", a / "coaxlink.cti", z / kMagewellCxp,
                                             z / kMagewellCl, z / "ItkCXPBoardTL.cti"}));
#if !defined(_WIN32)
  ScopedEnv linked("GENICAM_GENTL64_PATH", (dir.path() / "link").native());
  EXPECT_EQ(SearchProducers(),
            (ProducerList{dir.path() / "link" / "TLActiveSilicon_FBD02.cti", dir.path() / "link" / "coaxlink.cti"}));
#endif
  ScopedEnv unset("GENICAM_GENTL64_PATH", std::nullopt);
  EXPECT_TRUE(SearchProducers().empty());
}

TEST(ProducerVendor, FromTheFileNameWithoutRegardToCase) {
  const struct {
    std::string name;
    const char* vendor;
  } cases[] = {
      {"coaxlink.cti", "Euresys"},
      {"COAXLINK.CTI", "Euresys"},
      {"my_coaxlink.cti", ""},
      {"coaxlink.cti.bak", ""},
      {"matrox.coaxpress.cti", "Matrox"},
      {"Matrox.CoaXPress.cti", "Matrox"},
      {"ItkCXPBoardTL.cti", "Itk"},
      {"itkanything", "Itk"},
      {"TLActiveSilicon_FBD02.cti", "ActiveSilicon"},
      {"MvFGProducerCML.cti", "Hikrobot"},
      {kMagewellCxp, "Magewell"},
      {kMagewellCl, "Magewell"},
      {std::string("my_") + kMagewellCl, ""},
      {"other.cti", ""},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(VendorName(ProducerVendor(fs::path("dir") / c.name)), c.vendor) << c.name;
  }
  std::string upper = kMagewellCl;
  for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_TRUE(IsMagewellProducer(upper));
  EXPECT_FALSE(IsEuresysProducer(fs::path("coaxlink.cti") / "other.cti")) << "the last element alone counts";
}

TEST(ProducerLoading, EveryCallWithItsArgumentsAndTheLogOfALoad) {
  TempDir dir;
  const fs::path file = CopyProducer(dir.path() / "prod.cti");
  SimProducer sim(file);
  TwoInterfaces(sim);
  LogCapture log;
  auto m = LoadNow({file});
  ASSERT_TRUE(m->Loaded());
  ASSERT_EQ(m->Modules().size(), 1u);
  const CtiModule& mod = *m->Modules()[0];
  EXPECT_EQ(mod.Index(), 0);
  EXPECT_EQ(mod.Path(), file);
  EXPECT_STREQ(mod.vendor(), "");
  ASSERT_EQ(mod.Interfaces().size(), 2u);
  EXPECT_EQ(mod.Interfaces()[0]->id, "if0");
  EXPECT_EQ(mod.Interfaces()[0]->tltype, "CXP");
  EXPECT_EQ(mod.Interfaces()[1]->tltype, "CL");
  EXPECT_EQ(mod.Interfaces()[1]->busy.Count(), 1);
  EXPECT_EQ(sim.Journal(), (std::vector<std::string>{
                               "GCInitLib()",
                               "GCGetInfo(2, 1024)",
                               "GCGetInfo(3, 1024)",
                               "TLOpen()",
                               "TLUpdateInterfaceList(null, 10000)",
                               "TLGetNumInterfaces()",
                               "TLGetInterfaceID(0, 1024)",
                               "TLGetInterfaceInfo(if0, 2, 1024)",
                               "TLOpenInterface(if0)",
                               "TLGetInterfaceID(1, 1024)",
                               "TLGetInterfaceInfo(if1, 2, 1024)",
                               "TLOpenInterface(if1)",
                           }));
  const auto lines = LoaderLines(log);
  char h0[32], h1[32];
  std::snprintf(h0, sizeof h0, "%p", mod.Interfaces()[0]->handle);
  std::snprintf(h1, sizeof h1, "%p", mod.Interfaces()[1]->handle);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "init: load ok, " + Text(file),
                       "init: model = Simulated producer",
                       "init: version = 1.0",
                       "init: iface, num = 2",
                       "init: ifaceid = if0",
                       "init: tltype = CXP",
                       std::string("init: hIface = ") + h0,
                       "init: ifaceid = if1",
                       "init: tltype = CL",
                       std::string("init: hIface = ") + h1,
                       "init: ok, 2",
                       "CtiModule: vendor = ",
                       "init: vec = 1",
                   }));
}

TEST(ProducerLoading, ProducersThatCannotBeUsedAreSkippedClosedOrKeptByVendor) {
  const struct {
    const char* name;
    const char* variant;
    int fault;
    int64_t value;
    bool interfaces;
    bool module;
    bool mapped;  // after the consumer is done with it
    std::vector<std::string> closes;
    const char* line;
  } cases[] = {
      {"prod.cti", "gentl_sim_no_TLClose", -1, 0, true, true, true, {}, "init: ok, 2"},
      {"prod.cti", "gentl_sim_no_IFClose", -1, 0, true, true, true, {}, "init: ok, 2"},
      {"prod.cti", "gentl_sim_no_GCCloseLib", -1, 0, true, true, true, {}, "init: ok, 2"},
      {"prod.cti",
       "gentl_sim_no_DevGetDataStreamID",
       -1,
       0,
       true,
       false,
       false,
       {"GCCloseLib()"},
       "init: load fun failed"},
      {"coaxlink.cti", "gentl_sim_no_DSQueueBuffer", -1, 0, true, false, true, {}, "init: load fun failed"},
      {"prod.cti", "gentl_sim_no_DSQueueBuffer", -1, 0, true, false, false, {"GCCloseLib()"}, "init: load fun failed"},
      {"coaxlink.cti",
       "gentl_sim",
       GENTL_SIM_INIT_LIB_ERROR,
       GC_ERR_ERROR,
       true,
       false,
       true,
       {},
       "init: GCInitLib, err = -1001"},
      {"prod.cti",
       "gentl_sim",
       GENTL_SIM_INIT_LIB_ERROR,
       GC_ERR_ERROR,
       true,
       false,
       false,
       {"GCCloseLib()"},
       "init: GCInitLib, err = -1001"},
      {"prod.cti",
       "gentl_sim",
       GENTL_SIM_TL_OPEN_ERROR,
       GC_ERR_IO,
       true,
       false,
       false,
       {"GCCloseLib()"},
       "init: TLOpen, err = -1010"},
      {"Matrox.CoaXPress.cti",
       "gentl_sim",
       GENTL_SIM_IF_LIST_ERROR,
       GC_ERR_TIMEOUT,
       true,
       false,
       false,
       {"TLClose()", "GCCloseLib()"},
       "init: TLUpdateInterfaceList, err = -1011"},
      {kMagewellCxp,
       "gentl_sim",
       GENTL_SIM_IF_LIST_ERROR,
       GC_ERR_TIMEOUT,
       true,
       false,
       true,
       {},
       "init: TLUpdateInterfaceList, err = -1011"},
      {"prod.cti", "gentl_sim", -1, 0, false, false, false, {"TLClose()", "GCCloseLib()"}, "init: iface, num = 0"},
      {"ItkCXPBoardTL.cti", "gentl_sim", -1, 0, false, false, true, {}, "init: iface, num = 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.variant + " " + c.line);
    TempDir dir;
    const fs::path file = CopyProducer(dir.path() / c.name, c.variant);
    auto sim = std::make_unique<SimProducer>(file);
    if (c.interfaces) TwoInterfaces(*sim);
    if (c.fault >= 0) (*sim)->setFault(c.fault, c.value);
    LogCapture log;
    auto m = LoadNow({file});
    EXPECT_EQ(m->Modules().size(), c.module ? 1u : 0u);
    const auto lines = LoaderLines(log);
    EXPECT_TRUE(Contains(lines, c.line));
    EXPECT_EQ(Contains(lines, "init: ignore"), !c.module);
    if (!c.module) EXPECT_EQ(sim->Calls({"IFClose", "TLClose", "GCCloseLib"}), c.closes);
    sim.reset();
    if (c.module) m.reset();  // teardown does not unload a module's library
    EXPECT_EQ(Mapped(file), c.mapped);
  }
}

TEST(ProducerLoading, OneBadFileDoesNotStopTheOthers) {
  TempDir dir;
  const fs::path missing = dir.path() / "missing.cti", junk = dir.path() / "junk.cti";
  WriteFile(junk, "this is not a shared library");
  const fs::path good = CopyProducer(dir.path() / "good.cti");
  const fs::path empty = CopyProducer(dir.path() / "empty.cti");
  SimProducer sim(good);
  TwoInterfaces(sim);
  SimProducer none(empty);
  LogCapture log;
  auto m = LoadNow({missing, junk, empty, good});
  ASSERT_EQ(m->Modules().size(), 1u);
  EXPECT_EQ(m->Modules()[0]->Path(), good);
  EXPECT_EQ(m->Modules()[0]->Index(), 0);
  const auto lines = LoaderLines(log);
  size_t failed = 0;
  for (const std::string& line : lines)
    for (const fs::path& f : {missing, junk})
      if (line.rfind("init: load failed, " + Text(f) + ", err = ", 0) == 0 && line.size() > 40) ++failed;
  EXPECT_EQ(failed, 2u);
  EXPECT_TRUE(Contains(lines, "init: vec = 1"));
}

TEST(ProducerLoading, ModuleIndicesFollowTheLoadingOrder) {
  TempDir dir;
  std::vector<std::unique_ptr<SimProducer>> sims;
  ProducerList list;
  for (const char* name : {"one.cti", "two.cti", "three.cti"}) {
    list.push_back(CopyProducer(dir.path() / name));
    sims.push_back(std::make_unique<SimProducer>(list.back()));
    (*sims.back())->addInterface(name, "CXP", nullptr);
  }
  auto m = LoadNow(list);
  ASSERT_EQ(m->Modules().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(m->Modules()[i]->Index(), i);
    EXPECT_EQ(m->Modules()[i]->Interfaces()[0]->id, Text(list[i].filename()));
  }
}

TEST(ProducerLoading, ProtocolMapOfTheCameraLinkVendor) {
  const std::string expected = "Active Silicon#PHX001.1.1:GenICam#GenCP_01_00";
  ASSERT_EQ(expected.size(), 45u);
  ASSERT_EQ(std::string(kClProtocolMapText), expected);
  const struct {
    const char* before;  // null: no file
    bool namesFile;      // GENICAM_CLPROTOCOL names a regular file
    const char* after;   // null: no file
  } cases[] = {
      {nullptr, false, expected.c_str()},
      {"", false, expected.c_str()},
      {"mine", false, "mine"},
      {nullptr, true, nullptr},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path root = dir.path() / "clp", lib = root / "lib", map = root / "CLProtocolMap.txt";
    fs::create_directories(lib);
    WriteFile(lib / "file", "x");
    if (c.before != nullptr) WriteFile(map, c.before);
    ScopedEnv env("GENICAM_CLPROTOCOL", (c.namesFile ? lib / "file" : lib).native());
    const fs::path file = CopyProducer(dir.path() / "TLActiveSilicon_FBD02.cti");
    SimProducer sim(file);
    TwoInterfaces(sim);
    auto m = LoadNow({file});
    ASSERT_EQ(m->Modules().size(), 1u);
    EXPECT_EQ(fs::exists(map), c.after != nullptr);
    if (c.after != nullptr) EXPECT_EQ(ReadFile(map), c.after);
    EXPECT_FALSE(fs::exists(lib / "CLProtocolMap.txt"));
  }
  // A value with a trailing separator names the directory itself.
  TempDir dir;
  const fs::path lib = dir.path() / "lib";
  fs::create_directories(lib);
  ScopedEnv env("GENICAM_CLPROTOCOL", lib.native() + fs::path::preferred_separator);
  EXPECT_EQ(WriteClProtocolMap(), lib / "CLProtocolMap.txt");
  EXPECT_EQ(ReadFile(lib / "CLProtocolMap.txt"), expected);
  ScopedEnv unset("GENICAM_CLPROTOCOL", std::nullopt);
  EXPECT_EQ(WriteClProtocolMap(), fs::path());
}

TEST(ProducerLoading, TeardownClosesTheProducersOfOtherVendorsOnly) {
  const struct {
    const char* name;
    std::vector<std::string> closes;
  } cases[] = {
      {"prod.cti", {"IFClose(IF0)", "IFClose(IF1)", "TLClose()", "GCCloseLib()"}},
      {"MvFGProducerCML.cti", {"IFClose(IF0)", "IFClose(IF1)", "TLClose()", "GCCloseLib()"}},
      {"coaxlink.cti", {}},
      {"Matrox.CoaXPress.cti", {}},
      {"TLActiveSilicon_FBD02.cti", {}},
      {"ItkCXPBoardTL.cti", {}},
      {kMagewellCl, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScopedEnv env("GENICAM_CLPROTOCOL", std::nullopt);
    const fs::path file = CopyProducer(dir.path() / c.name);
    SimProducer sim(file);
    TwoInterfaces(sim);
    LogCapture log;
    auto m = LoadNow({file});
    ASSERT_EQ(m->Modules().size(), 1u);
    m.reset();
    EXPECT_EQ(sim.Calls({"IFClose", "TLClose", "GCCloseLib"}), c.closes);
    EXPECT_TRUE(Contains(LoaderLines(log), "~CtiModule"));
    sim.Unload();
    EXPECT_TRUE(Mapped(file)) << "a module's library stays loaded";
  }
}

TEST(ProducerManager, PassesRunOnTheClockAndTeardownEndsTheThreadAtOnce) {
  port::ManualClock clock;
  port::ScopedClock scoped(clock);
  TempDir dir;
  const fs::path file = CopyProducer(dir.path() / "prod.cti");
  SimProducer sim(file);
  TwoInterfaces(sim);
  int calls = 0;
  auto m = std::make_unique<CtiMngr>(ProducerList{file}, [&calls] { ++calls; });
  m->Start();
  ASSERT_TRUE(Eventually([&] { return m->Loaded(); }));
  clock.AwaitWaiters(1);
  clock.AdvanceMs(99);
  clock.AwaitWaiters(1);
  EXPECT_EQ(m->Passes(), 0u);
  clock.AdvanceMs(1);
  ASSERT_TRUE(Eventually([&] { return m->Passes() == 1; }));
  clock.AwaitWaiters(1);
  clock.AdvanceMs(2999);
  clock.AwaitWaiters(1);
  EXPECT_EQ(m->Passes(), 1u);
  clock.AdvanceMs(1);
  ASSERT_TRUE(Eventually([&] { return m->Passes() == 2; }));
  EXPECT_EQ(calls, 0) << "passes that change nothing call nobody";
  clock.AwaitWaiters(1);
  const int64_t before = clock.NowNs();
  m.reset();  // joins the thread without the clock moving
  EXPECT_EQ(clock.NowNs(), before);
  EXPECT_EQ(sim.Calls({"GCCloseLib"}).size(), 1u);
}

TEST(ProducerManager, NoModuleEndsTheThreadAfterLoading) {
  port::ManualClock clock;
  port::ScopedClock scoped(clock);
  TempDir dir;
  auto m = std::make_unique<CtiMngr>(ProducerList{dir.path() / "missing.cti"}, nullptr);
  m->Start();
  ASSERT_TRUE(Eventually([&] { return m->Loaded(); }));
  m.reset();
  EXPECT_EQ(clock.Waiters(), 0u);
}

class BackEnd : public ::testing::Test {
 protected:
  void TearDown() override { Settings().DisableCti = false; }
  TempDir dir_;
};

TEST_F(BackEnd, DisabledIsRefusedWithoutCountingAndAnEmptyFirstListEndsIt) {
  CtiBackEnd backEnd;
  LogCapture log;
  Settings().DisableCti = true;
  EXPECT_EQ(backEnd.Init(nullptr, nullptr), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(backEnd.Init(nullptr, nullptr), BRISOMATCAM_E_NOTIMPL);
  EXPECT_TRUE(Contains(LoaderLines(log), "cticam_init: disable"));
  Settings().DisableCti = false;
  const BrisomatcamChar empty[] = {0};
  const BrisomatcamChar* list[] = {empty, nullptr};
  EXPECT_EQ(backEnd.Init(list, nullptr), 0);
  EXPECT_EQ(backEnd.Manager(), nullptr);
  const fs::path file = CopyProducer(dir_.path() / "prod.cti");
  const BrisomatcamChar* later[] = {file.c_str(), nullptr};
  EXPECT_EQ(backEnd.Init(later, nullptr), 1);
  EXPECT_EQ(backEnd.Manager(), nullptr);
}

TEST_F(BackEnd, TakesTheCallersListAsGivenAndStartsOnce) {
  const fs::path a = CopyProducer(dir_.path() / "a.cti"), b = CopyProducer(dir_.path() / "sub" / "b.cti");
  SimProducer simA(a), simB(b);
  simA->addInterface("if0", "CXP", nullptr);
  CtiBackEnd backEnd;
  const fs::path missing = dir_.path() / "missing.cti";
  const BrisomatcamChar* list[] = {a.c_str(), missing.c_str(), a.c_str(), nullptr, b.c_str()};
  EXPECT_EQ(backEnd.Init(list, nullptr), 3) << "taken as given, up to the null";
  ASSERT_NE(backEnd.Manager(), nullptr);
  ASSERT_TRUE(Eventually([&] { return backEnd.Manager()->Loaded(); }));
  EXPECT_EQ(backEnd.Manager()->Modules().size(), 1u) << "the second load of one module finds it initialised";
  const BrisomatcamChar* other[] = {b.c_str(), nullptr};
  EXPECT_EQ(backEnd.Init(other, nullptr), 1);
  EXPECT_TRUE(simB.Journal().empty()) << "nothing reloaded";
  backEnd.Fini();
  EXPECT_EQ(backEnd.Manager(), nullptr);
  EXPECT_EQ(backEnd.Init(other, nullptr), 1);
}

TEST_F(BackEnd, SearchesTheEnvironmentWithoutAList) {
  const fs::path dir = dir_.path() / "producers";
  const fs::path file = CopyProducer(dir / "coaxlink.cti");
  CopyProducer(dir / "unknown.cti");
  SimProducer sim(file);
  sim->addInterface("if0", "CXP", nullptr);
  ScopedEnv env("GENICAM_GENTL64_PATH", JoinPaths({dir.native(), (dir / ".").native()}));
  CtiBackEnd backEnd;
  EXPECT_EQ(backEnd.Init(nullptr, nullptr), 1);
  ASSERT_NE(backEnd.Manager(), nullptr);
  ASSERT_TRUE(Eventually([&] { return backEnd.Manager()->Loaded(); }));
  ASSERT_EQ(backEnd.Manager()->Modules().size(), 1u);
  EXPECT_STREQ(backEnd.Manager()->Modules()[0]->vendor(), "Euresys");
}

// The process's switch and its unload step.
void Count(void* ctx) { ++*static_cast<int*>(ctx); }

TEST_F(BackEnd, TheExportStartsTheProcessManagerAndTheUnloadClearsIt) {
  const fs::path file = CopyProducer(dir_.path() / "prod.cti");
  SimProducer sim(file);
  TwoInterfaces(sim);
  int calls = 0;
  const BrisomatcamChar* list[] = {file.c_str(), nullptr};
  LogCapture log;
  ASSERT_EQ(Brisomatcam_CtiEnable(Count, &calls, list), 1);
  ASSERT_NE(CtiManager(), nullptr);
  ASSERT_TRUE(Eventually([&] { return CtiManager()->Loaded(); }));
  EXPECT_EQ(DllInitCti(list, Count, &calls), 1);
  startup_detail::RunShutdownHooks();
  EXPECT_EQ(CtiManager(), nullptr);
  EXPECT_TRUE(Contains(LoaderLines(log), "cticam_fini"));
  EXPECT_EQ(sim.Calls({"GCCloseLib"}).size(), 1u);
  EXPECT_EQ(DllInitCti(list, Count, &calls), 1);
  EXPECT_EQ(CtiManager(), nullptr);
}

}  // namespace
}  // namespace bcam::test
