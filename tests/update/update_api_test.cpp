// Brisomatcam_Update through the C interface: its argument checks, and a
// package that is refused before any camera is opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "support/library_copy.h"
#include "update/sim_update_camera.h"
#include "update/test_packer.h"

namespace bcam::updatetest {
namespace {

// Calls Brisomatcam_Update through the C interface with one bad argument at a time and compares
// the code it returns. A good and a damaged package are first written to a temporary directory, so
// each row differs from a usable call in its id or its file. The callback does nothing, because
// every row expects a refusal and no progress value is looked at.
void BRISOMATCAM_CALL NoProgress(int, void*) {}

TEST(UpdateApi, ArgumentsAndRefusedPackages) {
  test::TempDir dir;
  const std::filesystem::path good = dir.path() / "good.pkg", damaged = dir.path() / "damaged.pkg";
  std::vector<uint8_t> file = Pack(PackLayout{.firmware = Pattern(100, 1)});
  std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  // Index 100 lies behind the 16 digest bytes, in the keyed header, so the stored MD5 no longer
  // matches the payload.
  file[100] ^= 1;
  std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  const IdString goodPath = good.native(), damagedPath = damaged.native(), missing = (dir.path() / "none").native();
  const BrisomatcamChar empty[] = {0};
  const BrisomatcamChar* id = UPD_ID("kj-1-3-7-0547-1234");
  struct Case {
    const char* name;
    const BrisomatcamChar* id;
    const BrisomatcamChar* path;
    HRESULT result;
  };
  // clang-format off
  const Case cases[] = {
      {"null id",           nullptr, goodPath.c_str(),    BRISOMATCAM_E_POINTER},
      {"null path",         id,      nullptr,             BRISOMATCAM_E_POINTER},
      {"empty id",          empty,   goodPath.c_str(),    BRISOMATCAM_E_INVALIDARG},
      {"empty path",        id,      empty,               BRISOMATCAM_E_INVALIDARG},
      {"missing file",      id,      missing.c_str(),     BRISOMATCAM_E_INVALIDARG},
      {"damaged package",   id,      damagedPath.c_str(), BRISOMATCAM_E_INVALIDARG},
      {"no such camera",    id,      goodPath.c_str(),    BRISOMATCAM_E_INVALIDARG},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Null pointers must give E_POINTER, while empty strings, unusable files and an unknown id
    // share E_INVALIDARG. The last row passes the undamaged file, so only its id is left to
    // refuse.
    EXPECT_EQ(Brisomatcam_Update(c.id, c.path, &NoProgress, nullptr), c.result);
  }
}

}  // namespace
}  // namespace bcam::updatetest
