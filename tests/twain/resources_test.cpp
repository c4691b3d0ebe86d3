// What the data source carries as resources: the acquisition dialog and the
// translation tables byte for byte as shipped. Read from the file as data,
// so the source's entry does not run in this process.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace bcam::test {
namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream all;
  all << f.rdbuf();
  return all.str();
}

TEST(SourceResources, DialogAndTranslationTables) {
  HMODULE ds = ::LoadLibraryExA(BCAM_TWAIN_DS, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(ds, nullptr);
  EXPECT_NE(::FindResourceW(ds, MAKEINTRESOURCEW(134), reinterpret_cast<LPCWSTR>(RT_DIALOG)), nullptr);
  for (const char* name : {"EN", "DE"}) {
    SCOPED_TRACE(name);
    const std::wstring wide(name, name + 2);
    HRSRC found = ::FindResourceW(ds, wide.c_str(), L"MUI");
    ASSERT_NE(found, nullptr);
    const DWORD size = ::SizeofResource(ds, found);
    const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(ds, found)));
    ASSERT_NE(bytes, nullptr);
    const std::string shipped = FileBytes(std::string(BRISOMATCAM_SOURCE_DIR) + "/winshared/mui/" + name + ".xml");
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(std::string(bytes, size), shipped);
  }
  EXPECT_EQ(::FindResourceW(ds, L"FI", L"MUI"), nullptr);
  ::FreeLibrary(ds);
}

}  // namespace
}  // namespace bcam::test
