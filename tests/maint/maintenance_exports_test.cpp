// The id checks of the maintenance exports, and the grabber switches.
#include <gtest/gtest.h>

#include <string>

#include "brisomatcam.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/enumeration/maintenance.h"

namespace bcam {
namespace {

// Runs tables of ids through the classifier and the exported calls and compares what comes back.
// Id turns each narrow literal into the library's character type. The Dll and Brisomatcam names of
// a call are checked side by side. The grabber test relies on state that outlives a call, so it
// passes only if nothing in the process has switched the grabbers on before.
IdText Id(const char* text) { return IdText(text, text + std::char_traits<char>::length(text)); }

constexpr HRESULT kInval = BRISOMATCAM_E_INVALIDARG;
constexpr HRESULT kNotImpl = BRISOMATCAM_E_NOTIMPL;

TEST(MaintenanceIds, BackEndByPrefix) {
  struct Case {
    const char* id;
    MaintTarget target;
    // The id after a leading '$' or '@' and anything from ';' on are dropped; '~', '^' and '|'
    // stay, so "|0" is kept whole.
    const char* bare;
  } cases[] = {
      {"", MaintTarget::kNone, ""},
      {"@", MaintTarget::kNone, ""},
      {"!;x", MaintTarget::kNone, ""},
      {"ip:10.0.0.2", MaintTarget::kGige, "ip:10.0.0.2"},
      {"~key", MaintTarget::kGige, "~key"},
      {"$mac:001122334455", MaintTarget::kGige, "mac:001122334455"},
      {"^0^dev", MaintTarget::kGentl, "^0^dev"},
      {"|0", MaintTarget::kPcie, "|0"},
      {"@kj-1-7-0547-a1b2;ae=false", MaintTarget::kUsb, "kj-1-7-0547-a1b2"},
  };
  for (const Case& c : cases) {
    const IdText id = Id(c.id);
    const MaintId m = ClassifyMaintId(id.c_str());
    EXPECT_EQ(m.target, c.target) << c.id;
    EXPECT_EQ(m.bare, Id(c.bare)) << c.id;
  }
  EXPECT_EQ(ClassifyMaintId(nullptr).target, MaintTarget::kNone);
}

TEST(MaintenanceExports, IdsOfOtherBackEndsAnswerTheirCodes) {
  struct Case {
    const char* id;  // null: a null id
    // A lone "@" differs from an empty id here: re-plug and enable answer "not implemented",
    // although both classify as kNone.
    HRESULT replug, enable, busy;
  } cases[] = {
      {nullptr, kInval, kInval, kInval},     {"", kInval, kInval, kInval},
      {"@", kNotImpl, kNotImpl, kInval},     {"ip:192.168.1.20", kNotImpl, kNotImpl, kInval},
      {"~00aa", kNotImpl, kNotImpl, kInval}, {"mac:00aabbccddee", kNotImpl, kNotImpl, kInval},
      {"^0^cam", kNotImpl, kInval, kInval},  {"|0", kInval, kInval, kInval},
  };
  for (const Case& c : cases) {
    const IdText id = c.id ? Id(c.id) : IdText();
    const BrisomatcamChar* p = c.id ? id.c_str() : nullptr;
    EXPECT_EQ(Brisomatcam_Replug(p), c.replug) << (c.id ? c.id : "null");
    EXPECT_EQ(DllReplug(p), c.replug) << (c.id ? c.id : "null");
    EXPECT_EQ(Brisomatcam_Enable(p, 0), c.enable) << (c.id ? c.id : "null");
    EXPECT_EQ(DllIsBusy(p), c.busy) << (c.id ? c.id : "null");
  }
}

TEST(MaintenanceExports, DumpStackWritesNothingForIdsItCannotFollow) {
  BrisomatcamChar a[8] = {'x', 0};
  BrisomatcamChar* texts[] = {a, nullptr};
  for (const char* text : {"", "ip:10.0.0.1", "|0", "^1^x"}) {
    const IdText id = Id(text);
    DllDumpStack(id.c_str(), texts);
    EXPECT_EQ(a[0], BrisomatcamChar('x')) << text;
  }
  DllDumpStack(nullptr, texts);
  // A USB id with a null array must return without touching the array.
  DllDumpStack(Id("kj-1-7-0547-a1b2").c_str(), nullptr);
  EXPECT_EQ(a[0], BrisomatcamChar('x'));
}

TEST(GrabberSwitches, FirstCallStartsLaterCallsAnswerOne) {
  EXPECT_EQ(DllInitPci(nullptr, nullptr), 0);
  EXPECT_EQ(DllInitPci(nullptr, nullptr), 1);
  // Shares its started state with DllInitPci, so even its first call answers 1.
  EXPECT_EQ(Brisomatcam_PciEnable(nullptr, nullptr), 1);
  Settings().DisableCti = true;
  EXPECT_EQ(DllInitCti(nullptr, nullptr, nullptr), kNotImpl);
  EXPECT_EQ(Brisomatcam_CtiEnable(nullptr, nullptr, nullptr), kNotImpl);
  // The refused calls must not count as the first one: once the switch is cleared, the next call
  // still answers 0 and the one after it 1.
  Settings().DisableCti = false;
  EXPECT_EQ(Brisomatcam_CtiEnable(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(DllInitCti(nullptr, nullptr, nullptr), 1);
}

}  // namespace
}  // namespace bcam
