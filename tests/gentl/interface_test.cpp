// The GenTL cameras as a program sees them through the C interface of the
// library loaded by name: switched on with a producer's path, listed with
// their model names, asked for by id, serial number and name.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "brisomatcam.h"
#include "discovery_fixture.h"
#include "usb/device/identity.h"

namespace bcam::test {
namespace {

using IdString = std::basic_string<BrisomatcamChar>;

IdString Id(const std::string& text) { return IdString(text.begin(), text.end()); }

TEST(GentlThroughTheLibrary, ListedNamedAndAskedForByIdSerialNumberAndName) {
  Bench b;
  b.Interface("if0", "CXP");
  b.Interface("if1", "CL");
  const std::string twin = UniqueModel("GT"), single = UniqueModel("GS");
  b.Camera(0, "a", twin, "", "SN-A", "left");
  b.Camera(1, "b", twin, "", "SN-B", "right");
  b.Camera(1, "c", single, "", "SN-C");

  LibraryCopy lib(BRISOMATCAM_LIBRARY_FILE);
  ASSERT_TRUE(lib.Load());
  using IdFn = HRESULT(BRISOMATCAM_CALL*)(const BrisomatcamChar*);
  const auto replug = lib.Function<IdFn>("Brisomatcam_Replug");
  const auto busy = lib.Function<IdFn>("DllIsBusy");
  const auto enable = lib.Function<HRESULT(BRISOMATCAM_CALL*)(const BrisomatcamChar*, int)>("Brisomatcam_Enable");
  const auto ctiEnable =
      lib.Function<HRESULT(BRISOMATCAM_CALL*)(BrisomatcamListCallback, void*, const BrisomatcamChar* const*)>(
          "Brisomatcam_CtiEnable");
  const auto enumV2 = lib.Function<unsigned(BRISOMATCAM_CALL*)(VaskcamDeviceV2*)>("Brisomatcam_EnumV2");
  const auto getName = lib.Function<HRESULT(BRISOMATCAM_CALL*)(const BrisomatcamChar*, char*)>("Brisomatcam_get_Name");
  const auto getSn =
      lib.Function<HRESULT(BRISOMATCAM_CALL*)(const BrisomatcamChar*, char*)>("Brisomatcam_query_SerialNumber");
  ASSERT_TRUE(replug && busy && enable && ctiEnable && enumV2 && getName && getSn);

  EXPECT_EQ(replug(Id("^0^a").c_str()), BRISOMATCAM_E_NOTIMPL) << "no GenTL back-end yet";
  EXPECT_EQ(busy(Id("^0^a").c_str()), BRISOMATCAM_E_INVALIDARG);

  const auto path = b.File().native();
  const BrisomatcamChar* list[] = {path.c_str(), nullptr};
  ASSERT_EQ(ctiEnable(nullptr, nullptr, list), 1);
  VaskcamDeviceV2 devices[128] = {};
  unsigned n = 0;
  for (int i = 0; i < 5000 && (n = enumV2(devices)) < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(n, 3u);
  std::vector<std::pair<std::string, std::string>> seen;
  for (unsigned i = 0; i < n; ++i) seen.emplace_back(CtiNarrow(devices[i].id), CtiNarrow(devices[i].displayname));
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                      {"^0^a", twin + " #1"}, {"^0^b", twin + " #2"}, {"^0^c", single}}));
  EXPECT_EQ(CtiNarrow(devices[2].model->name), single);

  const struct {
    const char* id;
    const char* name;
    const char* sn;
  } asked[] = {
      {"^0^a", "left", "SN-A"}, {"sn:SN-B", "right", "SN-B"}, {"name:left", "left", "SN-A"}, {"^0^c", "", "SN-C"}};
  for (const auto& a : asked) {
    char name[kNameBytes] = "x", sn[kSerialBytes] = "x";
    EXPECT_EQ(getName(Id(a.id).c_str(), name), BRISOMATCAM_S_OK) << a.id;
    EXPECT_STREQ(name, a.name) << a.id;
    EXPECT_EQ(getSn(Id(a.id).c_str(), sn), BRISOMATCAM_S_OK) << a.id;
    EXPECT_STREQ(sn, a.sn) << a.id;
  }

  EXPECT_EQ(busy(Id("^0^a").c_str()), BRISOMATCAM_E_NOTIMPL) << "a known camera";
  EXPECT_EQ(busy(Id("^0^zz").c_str()), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(busy(Id("^1^a").c_str()), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(replug(Id("^1^a").c_str()), BRISOMATCAM_E_INVALIDARG) << "no module 1";
  EXPECT_EQ(replug(Id("^12345678^a").c_str()), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(replug(Id("^0^a").c_str()), BRISOMATCAM_E_NOTIMPL) << "no power cycle on this vendor";
  EXPECT_EQ(enable(Id("^0^a").c_str(), 1), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(ctiEnable(nullptr, nullptr, list), 1);
}

}  // namespace
}  // namespace bcam::test
