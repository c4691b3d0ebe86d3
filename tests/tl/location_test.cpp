// Description locations: the grammar as a table on both path rules, and the
// fetch through an in-memory device behind the register port and from
// files, plain and zipped.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/library_copy.h"
#include "tl_fixture.h"
#include "tl/description/fetch.h"

namespace bcam {
namespace {

using tltest::HasLine;
using tltest::HasLineStarting;
using Where = DescriptionWhere;

// One location and what both path rules must make of it. Address and length are compared for
// Device rows only. An empty windowsPath in a File row means that the Windows rule finds no
// location.
struct LocationCase {
  std::string text;
  Where where;
  std::string name;  // Device: the file name; File: the path on Linux
  std::string windowsPath;
  uint64_t address = 0, length = 0;
  bool zipped = false;
};

TEST(DescriptionLocation, Grammar) {
  // Longer than the 512 characters a location may have, so it is refused in both the local and the
  // file form.
  const std::string longName(600, 'a');
  // Device numbers are hexadecimal with or without 0x, and 17 digits overflow 64 bits. The ".zip"
  // ending counts in lower case only and is judged after the query is cut off. Trailing NULs are
  // ignored. File paths are percent-decoded twice, so %2541 becomes %41 and then A; a %00 or a
  // malformed %zz leaves the whole path as written.
  const std::vector<LocationCase> cases = {
      {"local:cam.zip;10000;2A0", Where::Device, "cam.zip", "", 0x10000, 0x2A0, true},
      {"LOCAL:cam.xml;0x10000;0X2a0?SchemaVersion=1.0.0", Where::Device, "cam.xml", "", 0x10000, 0x2A0, false},
      {"local:cam.ZIP;10;20", Where::Device, "cam.ZIP", "", 0x10, 0x20, false},
      {"local:cam.zip;FFFFFFFFFFFFFFFF;0", Where::Device, "cam.zip", "", ~0ull, 0, true},
      {std::string("local:cam.zip;10000;2A0\0\0\0", 26), Where::Device, "cam.zip", "", 0x10000, 0x2A0, true},
      {"local:cam.xml;10000", Where::None, "", ""},
      {"local:;10;20", Where::None, "", ""},
      {"local:cam.xml;;10;20", Where::None, "", ""},
      {"local:cam.xml;1G;20", Where::None, "", ""},
      {"local:cam.xml;0x;20", Where::None, "", ""},
      {"local:cam.xml;10; 20", Where::None, "", ""},
      {"local:cam.xml;10000000000000000;20", Where::None, "", ""},
      {"local:" + longName + ";10;20", Where::None, "", ""},
      {"http://host/cam.xml", Where::None, "", ""},
      {"", Where::None, "", ""},
      {"file:///C|/dev/cam%20a.xml?x=1", Where::File, "/C:/dev/cam a.xml", "C:\\dev\\cam a.xml"},
      {"FILE:///opt/cam/%2541.zip", Where::File, "/opt/cam/A.zip", "opt\\cam\\A.zip", 0, 0, true},
      {"file:cam.xml", Where::File, "cam.xml", "cam.xml"},
      {"file:///C|/a%00%41.xml", Where::File, "/C:/a%00%41.xml", "C:\\a%00%41.xml"},
      {"file:///C|/a%zz%41.xml", Where::File, "/C:/a%zz%41.xml", "C:\\a%zz%41.xml"},
      {"file:///C|/a%4.xml", Where::File, "/C:/a\x04.xml", "C:\\a\x04.xml"},
      {"file:///C|/cam.zip?x.xml", Where::File, "/C:/cam.zip", "C:\\cam.zip", 0, 0, true},
      {"file://host/share/x.xml", Where::None, "", ""},
      {"file:\\\\host\\share\\x.xml", Where::None, "", ""},
      {"file:///%5C%5Chost/share/x.xml", Where::None, "", ""},
      {"file:" + longName, Where::None, "", ""},
  };
  for (const LocationCase& c : cases) {
    // The rule is an argument, so one build checks the paths of both platforms.
    for (const PathRule rule : {PathRule::Posix, PathRule::Windows}) {
      SCOPED_TRACE(c.text + (rule == PathRule::Posix ? " (Linux)" : " (Windows)"));
      const DescriptionLocation l = ParseDescriptionLocation(c.text, rule);
      const bool windowsNone = c.where == Where::File && rule == PathRule::Windows && c.windowsPath.empty();
      EXPECT_EQ(l.where, windowsNone ? Where::None : c.where);
      if (c.where == Where::Device) {
        EXPECT_EQ(l.fileName, c.name);
        EXPECT_EQ(l.address, c.address);
        EXPECT_EQ(l.length, c.length);
      }
      if (c.where == Where::File) EXPECT_EQ(l.path, rule == PathRule::Posix ? c.name : c.windowsPath);
      // The zipped flag has meaning only for a location that was found.
      if (l.where != Where::None) EXPECT_EQ(l.zipped, c.zipped);
    }
  }
  // 512 characters is the longest location read.
  const std::string at512 = "file:" + std::string(507, 'b');
  // "file:" is 5 characters and 507 follow, which makes exactly 512; one more is refused.
  EXPECT_EQ(ParseDescriptionLocation(at512).where, Where::File);
  EXPECT_EQ(ParseDescriptionLocation(at512 + "b").where, Where::None);
  // The build's own rule.
  EXPECT_EQ(ParseDescriptionLocation("file:///C|/dev/cam%20a.xml?x=1").path,
            kBuildPathRule == PathRule::Windows ? "C:\\dev\\cam a.xml" : "/C:/dev/cam a.xml");
}

// Device memory of 128 KiB behind the register port; records every read.
class MemoryDevice {
 public:
  MemoryDevice() : memory_(0x20000, 0) {}
  // The bytes must fit below 0x20000, as no bounds are checked here.
  void Put(uint64_t address, const std::string& bytes) {
    std::memcpy(memory_.data() + address, bytes.data(), bytes.size());
  }
  // The returned port refers to this object, which must outlive it. The size goes in as the bytes
  // wanted and comes out as the bytes moved.
  PortReadFn Port() {
    return [this](uint64_t address, void* buffer, uint64_t* size) -> int32_t {
      // Recorded before the range check, so refused reads count too.
      reads.push_back({address, *size});
      // Compares with the room left instead of adding, since address + size could wrap around. At
      // 0x1FFFF one byte is left, so a read of 2 is refused.
      if (address > memory_.size() || *size > memory_.size() - address) return BRISOMATCAM_E_INVALIDARG;
      const uint64_t moved = *size > shortBy ? *size - shortBy : 0;
      std::memcpy(buffer, memory_.data() + address, size_t(moved));
      *size = moved;
      return BRISOMATCAM_S_OK;
    };
  }
  struct Read {
    uint64_t address, size;
  };
  std::vector<Read> reads;
  // Bytes withheld from each read while the port still reports success, so the caller can notice
  // only by the returned size.
  uint64_t shortBy = 0;

 private:
  std::vector<char> memory_;
};

std::string ZipsFile(const char* name) { return test::ReadFile(test::HostPath(BCAM_TL_ZIPS) / name); }

TEST(DescriptionFetch, DeviceMemoryThroughThePort) {
  MemoryDevice device;
  const std::string zipped = ZipsFile("device.zip"), plain = ZipsFile("device.xml");
  // The location below states this length, so an archive of another size would make the test read
  // the wrong bytes.
  ASSERT_EQ(zipped.size(), 0x2A0u);
  device.Put(0x10000, zipped);
  device.Put(0x18000, plain);
  {
    test::LogCapture log;
    const std::string text = GetDescription("local:cam.zip;10000;2A0", device.Port());
    EXPECT_EQ(text, plain);
    // The whole archive must come in a single read of the stated address and length.
    ASSERT_EQ(device.reads.size(), 1u);
    EXPECT_EQ(device.reads[0].address, 0x10000u);
    EXPECT_EQ(device.reads[0].size, 0x2A0u);
    const auto lines = log.Lines();
    EXPECT_TRUE(HasLine(lines, "getxml: address = 0x10000, length = 672"));
    EXPECT_TRUE(HasLine(lines, "unzip: 672"));
    // The last line logged gives the size of the text returned, after unzipping.
    EXPECT_EQ(lines.back(), "getxml: " + std::to_string(plain.size()));
    const TLXml model(text, DeviceFeatureList);
    EXPECT_EQ(model.FindNode("Width")->address, 4u);
    EXPECT_EQ(model.FindNode("Height")->address, 8u);
  }
  device.reads.clear();
  // The slashes after "local:" are not part of the file name. The length is printed in hexadecimal
  // because the location's numbers are read that way.
  const std::string xmlLocation = "local:///device.xml;18000;" + [&] {
    char hex[32];
    std::snprintf(hex, sizeof hex, "%zx", plain.size());
    return std::string(hex);
  }();
  EXPECT_EQ(GetDescription(xmlLocation, device.Port()), plain);
  EXPECT_EQ(device.reads.size(), 1u);
}

TEST(DescriptionFetch, NothingIsReadForBadLocationsAndFailedReads) {
  MemoryDevice device;
  device.Put(0x10000, ZipsFile("device.zip"));
  struct Case {
    const char* location;
    size_t reads;
    const char* line;
  };
  // The read count tells refusals made before the port is called from failures after it.
  // Hexadecimal 1000001 is 16777217, one above the limit. 1FFFF;2 runs past the end of the memory,
  // and the port's error is logged as a signed number. 80 fetches only the first 128 bytes of the
  // archive, without the directory that a zip keeps at its end.
  const Case cases[] = {
      {"local:cam.xml;10000", 0, "getxml: 3 pieces, no description"},
      {"local:cam.xml;10000;0", 0, "getxml: address = 0x10000, length = 0"},
      {"local:cam.xml;10000;1000001", 0, "getxml: length above 16777216, not read"},
      {"local:cam.xml;1FFFF;2", 1, "getxml: GCReadPort, err = -2147024809, size = 2"},
      {"local:cam.zip;10000;80", 1, "unzip: unzOpen2 failed"},
      {"ftp://host/cam.xml", 0, "getxml: 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    device.reads.clear();
    test::LogCapture log;
    EXPECT_EQ(GetDescription(c.location, device.Port()), "");
    EXPECT_EQ(device.reads.size(), c.reads);
    const auto lines = log.Lines();
    EXPECT_TRUE(HasLine(lines, c.line));
    EXPECT_EQ(lines.back(), "getxml: 0");
  }
  // A port that moves fewer bytes than asked, one that throws, none at all.
  device.shortBy = 1;
  {
    // The port reports success but moves 671 of the 672 bytes, and the incomplete data must be
    // dropped, not unzipped.
    test::LogCapture log;
    EXPECT_EQ(GetDescription("local:cam.zip;10000;2A0", device.Port()), "");
    EXPECT_TRUE(HasLine(log.Lines(), "getxml: GCReadPort, err = 0, size = 671"));
  }
  // An exception from the port must end as an empty description and not reach the caller.
  const PortReadFn throwing = [](uint64_t, void*, uint64_t*) -> int32_t { throw std::runtime_error("gone"); };
  EXPECT_EQ(GetDescription("local:cam.zip;10000;2A0", throwing), "");
  EXPECT_EQ(GetDescription("local:cam.zip;10000;2A0", PortReadFn()), "");
}

// The location of `file` as a producer writes it: "file:///", the drive
// letter with '|', forward slashes, blanks and `escapes` as percent escapes.
std::string FileUrl(const std::filesystem::path& file) {
  std::string url = "file:///";
  std::string path = file.generic_string();
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  // Other characters pass unchanged, '%' included; the "%2541" name below relies on that to reach
  // the decoder as written.
  for (char c : path) {
    if (c == ':')
      url += '|';
    else if (c == ' ')
      url += "%20";
    else
      url += c;
  }
  return url;
}

TEST(DescriptionFetch, Files) {
  test::TempDir dir;
  const std::string camXml = ZipsFile("cam.xml");
  test::WriteFile(dir.path() / "cam a.xml", camXml);
  test::WriteFile(dir.path() / "cam a.zip", ZipsFile("cam.zip"));
  test::WriteFile(dir.path() / "A.xml", camXml);
  test::WriteFile(dir.path() / "empty.zip", "");
  // File locations have to work with an empty port, since they never need the device.
  const PortReadFn noPort;
  {
    test::LogCapture log;
    // The query must be cut off before the file is opened, as no file has "?x=1" in its name.
    EXPECT_EQ(GetDescription(FileUrl(dir.path() / "cam a.xml") + "?x=1", noPort), camXml);
    EXPECT_TRUE(HasLineStarting(log.Lines(), "readfile: "));
  }
  EXPECT_EQ(GetDescription(FileUrl(dir.path() / "cam a.zip"), noPort), camXml);
  // "%2541" decodes to "%41", then to "A".
  EXPECT_EQ(GetDescription(FileUrl(dir.path() / "%2541.xml"), noPort), camXml);
  // A missing file, an empty archive and a folder all end as an empty text, the same result as a
  // bad location.
  EXPECT_EQ(GetDescription(FileUrl(dir.path() / "missing.xml"), noPort), "");
  EXPECT_EQ(GetDescription(FileUrl(dir.path() / "empty.zip"), noPort), "");
  EXPECT_EQ(GetDescription(FileUrl(dir.path()), noPort), "");  // a folder
  {
    test::LogCapture log;
    EXPECT_EQ(GetDescription("file://localhost/share/cam.xml", noPort), "");
    // A location naming a host is refused while parsing, so no file read is even logged.
    EXPECT_FALSE(HasLineStarting(log.Lines(), "readfile: "));
  }
}

}  // namespace
}  // namespace bcam
