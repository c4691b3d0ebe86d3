// The updater device class opened by its row's factory over the simulated
// firmware, on the pumped clock: the updater device identifies itself by
// its chip id, a boot loader opens at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "camera/object/base_impl.h"
#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "models/cfw_updater.h"
#include "models/model_factories.h"
#include "models_usb/factory_open.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_usb_transport.h"
#include "support/log_capture.h"

namespace bcam {
namespace {

#if defined(_WIN32)
// The callers pass narrow literals. Next to wide ones they join into one wide string, so the same
// call works on both platforms.
#define UPDATER_PATH(vid, pid) L"\\\\?\\usb#vid_" vid L"&pid_" pid L"#1"
#else
#define UPDATER_PATH(vid, pid) "kj-1-3-7-" vid "-" pid
#endif

constexpr uint16_t kChipIdReg = 0xFF00, kVersionReg = 0xFE00;

// Compares whole lines, so a longer line that merely contains the text does not count.
bool Logged(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// The matching id is accepted after about 100 ms. A wrong one is read again until about 2000 ms
// have passed, at least 20 times, and then the open fails. The lenient flag accepts the wrong id
// as quickly as the right one, and the boot loader is never asked for an id.
TEST(FwUpdater, TheUpdaterDeviceIdentifiesItselfAndABootLoaderOpensAtOnce) {
  struct Case {
    const char* what;
    uint16_t vid, pid;
    const BrisomatcamChar* path;
    uint16_t chipId;
    bool lenient;
    HRESULT open;
    int64_t minMs, maxMs;  // clock time the open takes (the rest of the open adds a little)
    size_t idReads;        // reads of the chip-id register (at least)
  } cases[] = {
      {"updater", 0x0547, 0x158E, UPDATER_PATH("0547", "158e"), kFwUpdaterChipId, false, 0, 100, 150, 1},
      {"updater with a wrong id", 0x0547, 0x158E, UPDATER_PATH("0547", "158e"), 0x1234, false, HRESULT(0x8007001F),
       2000, 2150, 20},
      {"lenient, wrong id", 0x0547, 0x158E, UPDATER_PATH("0547", "158e"), 0x1234, true, 0, 100, 150, 1},
      {"boot loader", 0x04B4, 0x00E1, UPDATER_PATH("04b4", "00e1"), 0, false, 0, 0, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    usbsim::ClockPump pump;
    usbsim::SimConfig cfg;
    cfg.vendorId = c.vid;
    cfg.productId = c.pid;
    auto fw = std::make_shared<usbsim::SimFirmware>(cfg);
    // The registers are filled before the device opens, since the open itself reads them.
    fw->Registers()[kChipIdReg] = c.chipId;
    fw->Registers()[kVersionReg] = 0x0203;
    usbsim::SimUsbTransport::Installed installed(fw);
    test::LogCapture log;
    if (c.lenient) LogFlags |= LOG_LENIENT;
    const VaskcamModelV2* model = FindModelByProductId(c.vid, c.pid);
    ASSERT_NE(model, nullptr);
    const int64_t start = pump.NowMs();
    HVaskcam h = unittest::OpenByFactory(new_usb_FwUpdater, model, c.path);
    ASSERT_NE(h, nullptr);
    // Neither 0 nor the failure code, so an option that was not written cannot pass.
    int open = 1;
    EXPECT_EQ(Brisomatcam_get_Option(h, BRISOMATCAM_OPTION_OPEN_RESULT, &open), BRISOMATCAM_S_OK);
    // A failed device open still returns a handle; the failure shows only in this option.
    EXPECT_EQ(HRESULT(open), c.open);
    // Measured on the pumped clock, so the limits do not depend on the speed of the machine.
    const int64_t took = pump.NowMs() - start;
    EXPECT_GE(took, c.minMs);
    EXPECT_LE(took, c.maxMs);
    size_t idReads = 0, versionReads = 0;
    for (const usbsim::SimRequest& r : fw->Requests()) {
      if (r.request != 0x0A) continue;
      // The register address is the exclusive or of the request's index and value. The comparison
      // adds 1 for a match and 0 otherwise.
      idReads += (r.index ^ r.value) == kChipIdReg;
      versionReads += (r.index ^ r.value) == kVersionReg;
    }
    if (c.idReads == 0)
      EXPECT_EQ(idReads, 0u);
    else
      EXPECT_GE(idReads, c.idReads);
    auto* device = static_cast<CFwUpdater*>(BaseImpl::FromHandle(h)->UsbDevice());
    // The chip version is read once the id matched, and only then.
    const bool identified = c.open == 0 && c.idReads != 0;
    // The lenient case counts as identified as well, although its id is 0x1234: the open succeeded
    // and the id was read.
    EXPECT_EQ(versionReads != 0, identified);
    EXPECT_EQ(device->chipVersion, identified ? 0x0203 : 0);
    // The log line names both the id that was read and the expected one, as four hex digits each.
    if (c.open < 0) {
      char line[96];
      std::snprintf(line, sizeof line, "OpenUSB: chipid timeout, chipid = 0x%04x, id = 0x%04x", c.chipId,
                    kFwUpdaterChipId);
      EXPECT_TRUE(Logged(log.Lines(), line)) << line;
    }
    Brisomatcam_Close(h);
  }
}

}  // namespace
}  // namespace bcam
