// Zipped descriptions: archives written by Python's zipfile (make_zips.py)
// unzipped from memory; every archive that is broken, empty, encrypted,
// too large or lies about its size gives no text and its "unzip" lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/library_copy.h"
#include "tl_fixture.h"
#include "tl/description/unzip.h"

namespace bcam {
namespace {

using tltest::HasLine;

std::string ZipFile(const char* name) { return test::ReadFile(test::HostPath(BCAM_TL_ZIPS) / name); }

TEST(Unzip, TheFirstFileComesOutWhole) {
  const std::string camXml = ZipFile("cam.xml");
  ASSERT_FALSE(camXml.empty());
  for (const char* archive : {"cam.zip", "stored.zip"}) {
    SCOPED_TRACE(archive);
    const std::string zipped = ZipFile(archive);
    test::LogCapture log;
    std::string text = "old";
    EXPECT_TRUE(unzip(zipped, text));
    EXPECT_EQ(text, camXml);
    const auto lines = log.Lines();
    EXPECT_TRUE(HasLine(lines, "unzip: " + std::to_string(zipped.size())));
    EXPECT_TRUE(HasLine(lines, "unzip: ok, size = " + std::to_string(camXml.size())));
    const TLXml model(text, CameraFeatureList);
    EXPECT_EQ(model.status(), BRISOMATCAM_S_OK);
    EXPECT_EQ(model.NodeCount(), 4u);
  }
}

TEST(Unzip, BadArchivesGiveNoText) {
  struct Case {
    const char* archive;
    std::string line;  // the step's line before "unzip: failed"
  };
  const Case cases[] = {
      {"empty_first.zip", "unzip: empty, empty.xml"},
      {"empty.zip", "unzip: unzOpen2 failed"},
      {"truncated.zip", "unzip: unzOpen2 failed"},
      {"encrypted.zip", "unzip: encrypted, cam.xml"},
      {"lying_small.zip", "unzip: unzCloseCurrentFile, ret = -105"},  // CRC error
      {"lying_large.zip", "unzip: short, 983 of 1083"},
      {"over_cap.zip", "unzip: size = 16777217, more than 16777216"},
      {"bomb.zip", "unzip: size = 1073741824, more than 16777216"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    const std::string zipped = ZipFile(c.archive);
    ASSERT_FALSE(zipped.empty());
    test::LogCapture log;
    std::string text = "old";
    EXPECT_FALSE(unzip(zipped, text));
    EXPECT_TRUE(text.empty());
    const auto lines = log.Lines();
    EXPECT_TRUE(HasLine(lines, c.line)) << testing::PrintToString(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "unzip: failed");
  }
  // Not an archive at all, and nothing.
  for (const std::string& junk : {std::string(), std::string("PK\x03\x04 not really"), std::string(100, '\xff')}) {
    std::string text;
    EXPECT_FALSE(unzip(junk, text));
    EXPECT_TRUE(text.empty());
  }
}

}  // namespace
}  // namespace bcam
