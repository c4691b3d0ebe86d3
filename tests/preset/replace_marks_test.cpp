// The list replacement of the two deliverables: the data source's camera
// clears byte 344 and bytes 352 to 367 of every record it stores, any other
// camera keeps the records as given; both store the list they hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "camera/object/icam.h"
#include "camera/object/interface_ids.h"
#include "camera/profiles/profile.h"
#include "peers/sim/sim_camera.h"
#include "support/library_copy.h"

namespace bcam::test {
namespace {

PresetRecord Filled(uint8_t seed) {
  PresetRecord r;
  for (size_t j = 0; j < sizeof r.bytes; ++j) r.bytes[j] = uint8_t(j + seed) | 1;
  r.bytes[347] = r.bytes[371] = 0;  // the damping fields within their range, as a stored list keeps them
  return r;
}

TEST(PresetReplace, TheDataSourceSwitchClearsTheMarksAndOtherwiseRecordsStayWhole) {
  TempDir dir;
  sim::SimRow row;
  const std::string ini = "ini=" + (dir.path() / "cam.ini").string();
  const std::vector<BrisomatcamChar> options(ini.c_str(), ini.c_str() + ini.size() + 1);
  const std::vector<PresetRecord> given = {Filled(1), Filled(2), Filled(3)};
  for (bool clears : {false, true}) {
    SCOPED_TRACE(clears);
    HVaskcam h = sim::OpenSim(row, options.data());
    ASSERT_NE(h, nullptr);
    sim::SimCamera* cam = sim::SimOf(h);
    cam->ClearPresetMarksOnReplace(clears);
    void* out = nullptr;
    ASSERT_EQ(reinterpret_cast<ICam*>(h)->QueryInterface(IID_IPreset, &out), BRISOMATCAM_S_OK);
    auto* presets = static_cast<IPreset*>(out);
    ASSERT_EQ(presets->put_Presets(given.data(), unsigned(given.size())), 0);
    ASSERT_EQ(presets->get_PresetCount(), 3);
    PlBase& layer = *cam->Layer();
    ASSERT_EQ(layer.LoadPgt(), 0);  // what was stored
    for (unsigned i = 0; i < 3; ++i) {
      PresetRecord back;
      ASSERT_EQ(presets->get_Preset(i, back.bytes), 0);
      EXPECT_EQ(std::memcmp(back.bytes, layer.presets[i].bytes, 520), 0) << i;
      for (size_t at = 0; at < 520; ++at) {
        const bool cleared = clears && (at == 344 || (at >= 352 && at < 368));
        EXPECT_EQ(back.bytes[at], cleared ? 0 : given[i].bytes[at]) << i << " at " << at;
      }
    }
    Brisomatcam_Close(h);
  }
}

}  // namespace
}  // namespace bcam::test
