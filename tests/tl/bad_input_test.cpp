// Input that is no description, or one built to exhaust the reader: the
// model fails with its "ex" line, or is built in bounded time and memory,
// never crashing and never overflowing the stack.
#include <gtest/gtest.h>

#include <string>

#include "tl_fixture.h"

namespace bcam {
namespace {

using tltest::Described;
using tltest::HasLine;
using tltest::HasLineStarting;
using tltest::IntReg;

TEST(DescriptionBadInput, NoXmlFailsWithTheExLine) {
  const std::string good = Described(IntReg("Width", "0x100") + IntReg("Height", "0x104"));
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += char((i * 131 + 7) & 0xff);
  const std::string cases[] = {
      "",
      "not xml at all",
      good.substr(0, good.size() / 2),  // truncated
      good.substr(0, good.size() - 3),
      "<RegisterDescription><IntReg Name=\"Width\"><Address>1</Address></Integer></RegisterDescription>",
      "<RegisterDescription><IntReg Name=\"Width\"></RegisterDescription>",
      "<RegisterDescription><IntReg Name=Width/></RegisterDescription>",
      garbage,
      std::string("<RegisterDescription>\0</RegisterDescription>", 43),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    test::LogCapture log;
    const TLXml model(text, CameraFeatureList);
    EXPECT_EQ(model.status(), BRISOMATCAM_E_FAIL);
    EXPECT_EQ(model.NodeCount(), 0u);
    EXPECT_TRUE(HasLineStarting(log.Lines(), "TLXml: ex = "));
  }
}

TEST(DescriptionBadInput, DeepNestingIsWalkedWithoutRecursion) {
  constexpr int kDepth = 200000;
  std::string body;
  body.reserve(kDepth * 16 + 200);
  for (int i = 0; i < kDepth; ++i) body += "<Group>";
  body += "<Integer Name=\"Width\"><pValue>WidthReg</pValue></Integer>";
  for (int i = 0; i < kDepth; ++i) body += "</Group>";
  body += IntReg("WidthReg", "0x100");
  test::LogCapture log;
  const TLXml model(Described(body), CameraFeatureList);
  ASSERT_EQ(model.status(), BRISOMATCAM_S_OK);
  EXPECT_EQ(model.FindNode("Width")->address, 0x100u);
}

TEST(DescriptionBadInput, HugeAttributeAndAMillionDefinitions) {
  {
    const std::string name(16u << 20, 'N');
    const TLXml model(Described("<IntReg Name=\"" + name + "\"><Address>1</Address></IntReg>" + IntReg("Width", "2")),
                      CameraFeatureList);
    EXPECT_EQ(model.status(), BRISOMATCAM_S_OK);
    EXPECT_EQ(model.NodeCount(), 1u);
  }
  // A million register definitions; the listed features point at the last
  // and a missing one, so that every look-up goes through the index.
  std::string body =
      "<Integer Name=\"Width\"><pValue>r999999</pValue></Integer>"
      "<Integer Name=\"Height\"><pValue>r1000000</pValue></Integer>";
  body.reserve(32u << 20);
  for (int i = 0; i < 1000000; ++i)
    body += "<IntReg Name=\"r" + std::to_string(i) + "\"><Address>" + std::to_string(i) + "</Address></IntReg>";
  test::LogCapture log;
  const TLXml model(Described(body), CameraFeatureList);
  ASSERT_EQ(model.status(), BRISOMATCAM_S_OK);
  EXPECT_EQ(model.FindNode("Width")->address, 999999u);
  EXPECT_FALSE(model.HasNode("Height"));
  EXPECT_TRUE(HasLine(log.Lines(), "checkNode: Height, pValue r1000000 not usable"));
}

}  // namespace
}  // namespace bcam
