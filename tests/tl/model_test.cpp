// The model built from small hand-written descriptions, one case each: what
// becomes a node and with what register, layout and values; what is dropped
// or refused, and the log line that tells it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tl_fixture.h"

namespace bcam {
namespace {

using tltest::Described;
using tltest::HasLine;
using tltest::HasLineStarting;
using tltest::IntReg;
using Lines = std::vector<std::string>;

// Each row of the case table runs the same way: the loop in HandFixtures builds a TLXml from text
// over CameraFeatureList, gathers the lines logged meanwhile, and hands both to check, which makes
// the row's expectations. The text is the full input, so a row that needs the usual root element
// wraps its content with Described. The string in what is used as the trace label when an
// expectation fails.
struct ModelCase {
  const char* what;
  std::string text;  // the whole description
  std::function<void(const TLXml&, const Lines&)> check;
};

// Looks a node up for the checks below and records a failure if it is absent. EXPECT is used
// because gtest's ASSERT macros return void and cannot stand in a function with a result. The
// empty static node keeps the returned reference valid, so a check can go on reading fields and
// report further mismatches rather than dereference null.
const TLNode& NodeOf(const TLXml& m, const char* name) {
  static const TLNode kNone;
  const TLNode* n = m.FindNode(name);
  EXPECT_NE(n, nullptr) << name;
  return n ? *n : kNone;
}

// Builds the table afresh on each call and returns it by value. Names that CameraFeatureList lists
// can become nodes; helper names such as WidthReg or Base are not in it and serve only as targets
// of pValue and pAddress, so they never add to NodeCount.
std::vector<ModelCase> ModelCases() {
  constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max(), kMin32 = std::numeric_limits<int32_t>::min();
  return {
      {"no top-level RegisterDescription",
       "<Root><RegisterDescription>" + IntReg("Width", "0x10") + "</RegisterDescription></Root>",
       [](const TLXml& m, const Lines& log) {
         // The RegisterDescription sits below Root, so the XML itself reads well but holds no
         // description at the top. That is why the read line is logged while the status is a
         // failure and no parse line follows.
         EXPECT_EQ(m.status(), BRISOMATCAM_E_FAIL);
         EXPECT_EQ(m.NodeCount(), 0u);
         EXPECT_TRUE(HasLine(log, "TLXml: read xml ok"));
         EXPECT_FALSE(HasLineStarting(log, "TLXml: parse ok"));
       }},
      {"the element tag must fit the listed kind",
       Described("<Float Name=\"Gain\"><pValue>GainReg</pValue></Float>" + IntReg("GainReg", "0x20") +
                 "<Integer Name=\"Width\"><pValue>WidthReg</pValue></Integer>" + IntReg("WidthReg", "0x100") +
                 IntReg("Height", "0x104") + "<Boolean Name=\"ROIEnable\"><pValue>RoiReg</pValue></Boolean>" +
                 "<Command Name=\"AcquisitionStart\"><pValue>RoiReg</pValue><CommandValue>1</CommandValue></Command>" +
                 IntReg("RoiReg", "0x124")),
       [](const TLXml& m, const Lines& log) {
         // A mismatch costs only the one feature: the model still succeeds with the rest.
         EXPECT_EQ(m.status(), BRISOMATCAM_S_OK);
         EXPECT_FALSE(m.HasNode("Gain"));
         EXPECT_FALSE(m.HasNode("ROIEnable"));
         // The table lists Gain as Integer and ROIEnable as Command, so a Float element and a
         // Boolean element do not fit them, although both point at usable registers.
         EXPECT_TRUE(HasLine(log, "parse: type mismatch, Gain"));
         EXPECT_TRUE(HasLine(log, "parse: type mismatch, ROIEnable"));
         EXPECT_EQ(NodeOf(m, "Width").address, 0x100u);
         EXPECT_EQ(NodeOf(m, "Width").kind, NodeKind::Integer);
         // Height is an IntReg standing directly under its feature name, with no Integer element
         // in front; that form fits an Integer feature too.
         EXPECT_EQ(NodeOf(m, "Height").address, 0x104u);
         EXPECT_EQ(NodeOf(m, "AcquisitionStart").kind, NodeKind::Command);
         // Width, Height and AcquisitionStart remain. The three registers are unlisted and do not
         // count.
         EXPECT_EQ(m.NodeCount(), 3u);
         EXPECT_TRUE(HasLine(log, "TLXml: parse ok, 3"));
       }},
      {"Boolean features from Integer, Enumeration and Boolean elements",
       Described("<Integer Name=\"TriggerMode\"><pValue>TrigReg</pValue></Integer>" + IntReg("TrigReg", "0x300") +
                 "<Enumeration Name=\"LowNoise\"><EnumEntry Name=\"On\"><Value>3</Value></EnumEntry>"
                 "<OnValue>3</OnValue><OffValue>2</OffValue><pValue>NoiseReg</pValue></Enumeration>" +
                 IntReg("NoiseReg", "0x310", "1") + "<Integer Name=\"LowNoiseDef\"><Value>3</Value></Integer>" +
                 "<Boolean Name=\"RealTime\"><pValue>RtReg</pValue><OnValue>321</OnValue></Boolean>" +
                 IntReg("RtReg", "0x320", "2")),
       [](const TLXml& m, const Lines&) {
         const TLNode& t = NodeOf(m, "TriggerMode");
         // The kind comes from the feature table, not from the element tag: an Integer element
         // named TriggerMode yields a Boolean node.
         EXPECT_EQ(t.kind, NodeKind::Boolean);
         // Without OnValue and OffValue the pair falls back to 1 and 0, and without a
         // TriggerModeDef element the default is 0.
         EXPECT_EQ(t.boolean.onValue, 1);
         EXPECT_EQ(t.boolean.offValue, 0);
         EXPECT_EQ(t.boolean.def, 0);
         EXPECT_EQ(t.address, 0x300u);
         EXPECT_EQ(t.length, 4u);
         EXPECT_EQ(t.littleEndian, 0u);
         const TLNode& n = NodeOf(m, "LowNoise");
         EXPECT_EQ(n.kind, NodeKind::Boolean);
         EXPECT_EQ(n.boolean.onValue, 3);
         EXPECT_EQ(n.boolean.offValue, 2);
         // The default is read from the separate element LowNoiseDef, whose Value is 3, and so
         // equals the on value here.
         EXPECT_EQ(n.boolean.def, 3);
         EXPECT_EQ(n.enumeration.count, 0u);  // entries are an Enumeration's, not a Boolean's
         EXPECT_EQ(n.length, 1u);
         // 321 is 0x141; keeping the low 8 bits leaves 0x41, which is 65. Unlike the 32-bit
         // integer limits, this value is cut and not clamped.
         EXPECT_EQ(NodeOf(m, "RealTime").boolean.onValue, uint8_t(321));  // narrowed to 8 bits
         EXPECT_EQ(NodeOf(m, "RealTime").length, 2u);
       }},
      {"lengths: none is 4, 3 and -1 and text drop the node, a String needs one",
       Described("<Integer Name=\"Width\"><Address>0x100</Address></Integer>"
                 "<Integer Name=\"Height\"><Address>0x104</Address><Length>3</Length></Integer>"
                 "<Integer Name=\"OffsetX\"><Address>0x108</Address><Length>-1</Length></Integer>"
                 "<Integer Name=\"OffsetY\"><Address>0x10c</Address><Length>four</Length></Integer>"
                 "<Integer Name=\"Uptime\"><Address>0x110</Address><Length>8</Length></Integer>"
                 "<StringReg Name=\"DeviceID\"><Address>0x200</Address></StringReg>"
                 "<StringReg Name=\"ClsName\"><Address>0x220</Address><Length>-1</Length></StringReg>"
                 "<StringReg Name=\"DeviceModelName\"><Address>0x240</Address><Length>32</Length></StringReg>"),
       [](const TLXml& m, const Lines& log) {
         // Width has no Length at all, which an integer register may omit; the missing element
         // gives 4. A Length that is present but unusable gets no such fallback.
         EXPECT_EQ(NodeOf(m, "Width").length, 4u);
         EXPECT_EQ(NodeOf(m, "Uptime").length, 8u);
         EXPECT_EQ(NodeOf(m, "DeviceModelName").length, 32u);
         // A String node has neither byte order nor sign in its description here, and both flags
         // stay 0.
         EXPECT_EQ(NodeOf(m, "DeviceModelName").littleEndian, 0u);
         EXPECT_EQ(NodeOf(m, "DeviceModelName").isUnsigned, 0u);
         for (const char* dropped : {"Height", "OffsetX", "OffsetY", "DeviceID", "ClsName"})
           EXPECT_FALSE(m.HasNode(dropped)) << dropped;
         // The three integer failures share one message: a size of 3, a negative size and text
         // that is no number.
         EXPECT_TRUE(HasLine(log, "checkNode: Height, bad length"));
         EXPECT_TRUE(HasLine(log, "checkNode: OffsetX, bad length"));
         EXPECT_TRUE(HasLine(log, "checkNode: OffsetY, bad length"));
         EXPECT_TRUE(HasLine(log, "checkNode: ClsName, bad length"));
         // A String has no fallback of 4, so a missing Length counts as zero and gets its own
         // message, while the -1 of ClsName is reported as a bad length.
         EXPECT_TRUE(HasLine(log, "checkNode: DeviceID, zero length"));
         // Dropped nodes leave the status good. An unreadable Address is treated more harshly and
         // fails the whole model, as a later case shows.
         EXPECT_EQ(m.status(), BRISOMATCAM_S_OK);
       }},
      {"the first valid definition of a name wins",
       Described(IntReg("Width", "0x10") + IntReg("Width", "0x20") + IntReg("Height", "0x30", "3") +
                 IntReg("Height", "0x34") + "<Integer Name=\"OffsetX\"><pValue>OffReg</pValue></Integer>" +
                 IntReg("OffReg", "0x40") + IntReg("OffReg", "0x50")),
       [](const TLXml& m, const Lines&) {
         EXPECT_EQ(NodeOf(m, "Width").address, 0x10u);
         // The first Height has length 3 and is dropped, so it does not claim the name; the
         // second, at 0x34, takes it.
         EXPECT_EQ(NodeOf(m, "Height").address, 0x34u);
         // Duplicate targets follow the same order: pValue resolves OffReg to the first
         // definition, at 0x40.
         EXPECT_EQ(NodeOf(m, "OffsetX").address, 0x40u);
       }},
      {"the address sums Address children, pAddress and the pValue target's",
       Described("<Integer Name=\"Width\"><Address>0x10</Address><Address>0x20</Address>"
                 "<pAddress>Base</pAddress><pValue>WidthReg</pValue></Integer>"
                 "<Integer Name=\"Base\"><pValue>Nothing</pValue></Integer>"  // no Value: the search goes on
                 "<Integer Name=\"Base\"><Value>0x1000</Value></Integer>"
                 "<IntReg Name=\"WidthReg\"><Address>0x100</Address><pAddress>Base2</pAddress>"
                 "<Length>2</Length><Endianess>LittleEndian</Endianess><Sign>Signed</Sign></IntReg>"
                 "<Integer Name=\"Base2\"><Value>0x50000</Value></Integer>"),
       [](const TLXml& m, const Lines&) {
         const TLNode& w = NodeOf(m, "Width");
         // The feature's own part is 0x10 + 0x20 + 0x1000 = 0x1030, and its target adds 0x100 +
         // 0x50000, which makes 0x51130. Both elements may thus carry a pAddress, and each adds
         // the Value of the element it names.
         EXPECT_EQ(w.address, 0x10u + 0x20u + 0x1000u + 0x100u + 0x50000u);
         // Length, byte order and sign are taken from the register that pValue names, since the
         // Integer element has none of them.
         EXPECT_EQ(w.length, 2u);
         EXPECT_EQ(w.littleEndian, 1u);
         EXPECT_EQ(w.isUnsigned, 0u);
       }},
      {"enumeration entries, value and default",
       Described("<Enumeration Name=\"PixelFormat\"><pValue>PfReg</pValue>"
                 "<EnumEntry Name=\"NoValue\"/><EnumEntry Name=\"Mono8\"><Value>17301505</Value></EnumEntry>"
                 "<EnumEntry><Value>5</Value></EnumEntry><EnumEntry Name=\"Mono16\"><Value>0x1100007</Value>"
                 "</EnumEntry><Value>17825799</Value></Enumeration>" +
                 IntReg("PfReg", "0x128") +
                 "<Enumeration Name=\"Binning\"><pValue>PfReg</pValue><EnumEntry Name=\"A\"><Value>4</Value>"
                 "</EnumEntry><EnumEntry Name=\"B\"><Value>9</Value></EnumEntry></Enumeration>"
                 "<Integer Name=\"BinningDef\"><Value>9</Value></Integer>"
                 "<Enumeration Name=\"Lane\"><pValue>PfReg</pValue><EnumEntry Name=\"A\"/>"
                 "<EnumEntry Name=\"B\"><pValue>X</pValue></EnumEntry></Enumeration>"),
       [](const TLXml& m, const Lines& log) {
         const auto& p = NodeOf(m, "PixelFormat").enumeration;
         // Four entries are written and two are kept: NoValue has no Value, and the third has no
         // Name. Skipping must drop name and number together, because entryNames and entryValues
         // are matched by index.
         EXPECT_EQ(p.count, 2u);
         EXPECT_EQ(p.entryNames, (std::vector<std::string>{"Mono8", "Mono16"}));
         // Entry values may be decimal or hexadecimal; 0x1100007 is 17825799.
         EXPECT_EQ(p.entryValues, (std::vector<int32_t>{17301505, 0x1100007}));
         EXPECT_EQ(p.def, 17301505);  // no PixelFormatDef: the first entry
         // This is the Value that is a direct child of the Enumeration, not one inside an entry.
         // It selects Mono16, while the default stays on Mono8.
         EXPECT_EQ(p.value, 17825799);
         // BinningDef gives 9, the value of entry B; without it the default would be 4, from the
         // first entry.
         EXPECT_EQ(NodeOf(m, "Binning").enumeration.def, 9);
         // Neither entry of Lane has a Value of its own, and a pValue inside an entry does not
         // replace one. With no entries left the node is dropped, even though its register is
         // usable.
         EXPECT_FALSE(m.HasNode("Lane"));
         EXPECT_TRUE(HasLine(log, "checkNode: Lane, enum empty"));
       }},
      {"MatchNodeName without the exact name takes the first containing it",
       Described(IntReg("AEGainMin", "0x10") + IntReg("AEGainMax", "0x14")),
       [](const TLXml& m, const Lines&) {
         // The search runs in name order and not in document order: AEGainMin is written first,
         // but AEGainMax sorts before it.
         EXPECT_EQ(m.MatchNodeName("Gain"), "AEGainMax");
         EXPECT_EQ(m.MatchNodeName("GainMin"), "AEGainMin");
         EXPECT_EQ(m.MatchNodeName("AEGainMin"), "AEGainMin");
         // Containment is case-sensitive as well, and no match gives an empty optional rather than
         // an empty string.
         EXPECT_FALSE(m.MatchNodeName("gain").has_value());
         EXPECT_FALSE(m.MatchNodeName("Width").has_value());
       }},
      {"MatchNodeName with the exact name takes it",
       Described(IntReg("AEGainMin", "0x10") + IntReg("AEGainMax", "0x14") + IntReg("Gain", "0x18")),
       [](const TLXml& m, const Lines&) { EXPECT_EQ(m.MatchNodeName("Gain"), "Gain"); }},
      {"names differing in case are other names",
       Described(IntReg("exposuretime", "0x10") + IntReg("ExposureTime", "0x14") + IntReg("WIDTH", "0x18")),
       [](const TLXml& m, const Lines& log) {
         // Only ExposureTime matches the table's spelling. The other two are simply unlisted
         // names, so they neither become nodes nor stand in for the listed ones.
         EXPECT_EQ(m.NodeCount(), 1u);
         EXPECT_EQ(NodeOf(m, "ExposureTime").address, 0x14u);
         EXPECT_EQ(m.FindNode("exposuretime"), nullptr);
         EXPECT_EQ(m.FindNode("Width"), nullptr);
         // The mismatch line is for listed names with a wrong tag; an unlisted name passes without
         // it.
         EXPECT_FALSE(HasLineStarting(log, "parse: type mismatch"));
       }},
      {"limits beyond 32 bits are clamped and the model kept",
       Described("<Integer Name=\"Width\"><pValue>WidthReg</pValue><Max>0xFFFFFFFF</Max>"
                 "<Min>-9223372036854775808</Min><Inc>0x7FFFFFFF</Inc></Integer>" +
                 IntReg("WidthReg", "0x100") +
                 "<Integer Name=\"Height\"><pValue>WidthReg</pValue><Max>9223372036854775807</Max>"
                 "<Min>-99999999999999999999</Min><Value>99999999999999999999</Value></Integer>"),
       [kMax32, kMin32](const TLXml& m, const Lines& log) {
         EXPECT_EQ(m.status(), BRISOMATCAM_S_OK);
         const auto& w = NodeOf(m, "Width").integer;
         // 0xFFFFFFFF is 4294967295 and is read as that, so it is clamped to 2147483647 and does
         // not wrap to -1.
         EXPECT_EQ(w.max, kMax32);
         EXPECT_EQ(w.min, kMin32);
         EXPECT_EQ(w.inc, kMax32);
         const auto& h = NodeOf(m, "Height").integer;
         EXPECT_EQ(h.max, kMax32);
         // This number does not fit even 64 bits, yet it still ends at the lower 32-bit limit with
         // its sign kept.
         EXPECT_EQ(h.min, kMin32);
         EXPECT_EQ(h.value, kMax32);
         // The log quotes the text as written in the description, so the hexadecimal form must
         // survive until the message is made.
         EXPECT_TRUE(HasLine(log, "checkNode: Width, Max 0xFFFFFFFF clamped to 2147483647"));
         EXPECT_TRUE(HasLine(log, "checkNode: Height, Max 9223372036854775807 clamped to 2147483647"));
         // Inc is 0x7FFFFFFF, exactly the largest 32-bit value. It fits, so nothing is clamped and
         // nothing logged.
         EXPECT_FALSE(HasLineStarting(log, "checkNode: Width, Inc"));
       }},
      {"pValue and pAddress that name no usable element drop the node",
       Described("<Enumeration Name=\"TriggerMode\"><EnumEntry Name=\"On\"><Value>1</Value></EnumEntry>"
                 "<pValue>TrigMask</pValue></Enumeration>"
                 "<MaskedIntReg Name=\"TrigMask\"><Address>0x300</Address><Length>4</Length><Bit>3</Bit>"
                 "</MaskedIntReg>"
                 "<Integer Name=\"Gain\"><pValue>GainConverter</pValue></Integer>"
                 "<IntConverter Name=\"GainConverter\"><pValue>GainReg</pValue></IntConverter>" +
                 IntReg("GainReg", "0x20") +
                 "<Integer Name=\"Width\"><pValue>Constant</pValue></Integer>"
                 "<Integer Name=\"Constant\"><Value>640</Value></Integer>"
                 "<Integer Name=\"Height\"><pValue>Missing</pValue></Integer>"
                 "<Integer Name=\"OffsetX\"><pAddress>NoValue</pAddress></Integer>" +
                 IntReg("NoValue", "0x40") + IntReg("OffsetY", "0x44")),
       [](const TLXml& m, const Lines& log) {
         // OffsetY is the control: a plain register among the broken features, which must not be
         // lost with them.
         EXPECT_EQ(m.NodeCount(), 1u);
         EXPECT_TRUE(m.HasNode("OffsetY"));
         // A MaskedIntReg is refused as a target even though it has an address and a length.
         EXPECT_TRUE(HasLine(log, "checkNode: TriggerMode, pValue TrigMask not usable"));
         // The converter leads on to a usable GainReg, but the chain is not followed past the
         // first target.
         EXPECT_TRUE(HasLine(log, "checkNode: Gain, pValue GainConverter not usable"));
         // pValue needs a register and pAddress needs a Value. Constant has a number but no
         // address, so it fails here, although the same form serves as a base address in the
         // address case.
         EXPECT_TRUE(HasLine(log, "checkNode: Width, pValue Constant not usable"));
         EXPECT_TRUE(HasLine(log, "checkNode: Height, pValue Missing not usable"));
         // The reverse of Width: NoValue is a register with an address, but it has no Value to
         // add.
         EXPECT_TRUE(HasLine(log, "checkNode: OffsetX, pAddress NoValue not usable"));
       }},
      {"comments, white space and CDATA inside values",
       Described("<Integer Name=\"Width\" xmlns:v=\"urn:vendor\" v:Extra=\"1\">\n  <pValue>\n    WidthReg  \n"
                 "  </pValue>\n  <Max><![CDATA[ 4096 ]]></Max>\n  <Min> 1<!-- one -->6 </Min>\n</Integer>\n"
                 "<!-- the register -->\n<IntReg Name=\"WidthReg\">\n  <Address> 0x1<!-- high -->00 </Address>\n"
                 "  <Length>\n 2 \n</Length>\n  <Endianess> LittleEndian </Endianess>\n"
                 "  <Sign>\tSigned\n</Sign>\n</IntReg>"),
       [](const TLXml& m, const Lines&) {
         const TLNode& w = NodeOf(m, "Width");
         // A comment splits the text into pieces that must be joined before the number is read:
         // 0x1 and 00 give 0x100. Reading the first piece alone would give 1.
         EXPECT_EQ(w.address, 0x100u);
         EXPECT_EQ(w.length, 2u);
         EXPECT_EQ(w.littleEndian, 1u);
         // The text is a tab, Signed and a line break. It has to be trimmed before it is compared,
         // as another spelling would count as unsigned.
         EXPECT_EQ(w.isUnsigned, 0u);
         // CDATA counts as ordinary text, blanks inside it included, so it is trimmed in the same
         // way.
         EXPECT_EQ(w.integer.max, 4096);
         // The pieces 1 and 6 around the comment join to 16.
         EXPECT_EQ(w.integer.min, 16);
       }},
      {"no entity is expanded and nothing fetched; predefined ones and references decode",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE RegisterDescription [\n<!ENTITY a \"aaaaaaaaaa\">\n"
       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
       "<!ENTITY ext SYSTEM \"file:///etc/passwd\">\n]>\n"
       "<RegisterDescription><Enumeration Name=\"PixelFormat\"><pValue>PfReg</pValue>"
       "<EnumEntry Name=\"&ext;\"><Value>1</Value></EnumEntry>"
       "<EnumEntry Name=\"A&amp;B\"><Value>&#52;&#x32;</Value></EnumEntry></Enumeration>" +
           IntReg("PfReg", "0x128") + "<Integer Name=\"Width\"><pValue>PfReg</pValue><Max>&c;</Max></Integer>" +
           "</RegisterDescription>",
       [](const TLXml& m, const Lines& log) {
         EXPECT_EQ(m.status(), BRISOMATCAM_S_OK);
         const auto& p = NodeOf(m, "PixelFormat").enumeration;
         // The declared entity stays in the name as its literal text, while the predefined &amp;
         // becomes an ampersand.
         EXPECT_EQ(p.entryNames, (std::vector<std::string>{"&ext;", "A&B"}));
         // The references &#52; and &#x32; are the characters 4 and 2, so the text reads 42.
         EXPECT_EQ(p.entryValues, (std::vector<int32_t>{1, 42}));
         // Expanded, c would be 10 times b and b 10 times a, 1000 characters in all. It stays the
         // four characters of the reference, which are no number, so Max is left at 0 and the node
         // is kept.
         EXPECT_EQ(NodeOf(m, "Width").integer.max, 0);
         EXPECT_TRUE(HasLine(log, "checkNode: Width, Max not a number, &c;"));
       }},
      {"Float nodes: decimals narrowed, no length read or checked",
       Described("<Float Name=\"PhysicalPixelWidth\"><pValue>PixReg</pValue><Value>2.4</Value><Max>1e3</Max>"
                 "<Min>-2.5</Min><Length>7</Length></Float>"
                 "<FloatReg Name=\"PixReg\"><Address>0x400</Address><Length>4</Length></FloatReg>"
                 "<Float Name=\"PhysicalPixelWidthDef\"><Value>3.75</Value></Float>"
                 "<FloatReg Name=\"PhysicalPixelHeight\"><Address>0x408</Address><Value>1e39</Value>"
                 "<Max>1e-400</Max><Min>x</Min></FloatReg>"),
       [](const TLXml& m, const Lines&) {
         const TLNode& w = NodeOf(m, "PhysicalPixelWidth");
         EXPECT_EQ(w.kind, NodeKind::Float);
         EXPECT_EQ(w.address, 0x400u);
         // The Float element says 7 and its register 4, yet the length stays 0. A 7 on an integer
         // feature would have to pass the length check; for a Float it has no effect.
         EXPECT_EQ(w.length, 0u);
         EXPECT_EQ(w.littleEndian, 0u);
         EXPECT_FLOAT_EQ(w.floating.value, 2.4f);
         EXPECT_FLOAT_EQ(w.floating.max, 1000.f);
         EXPECT_FLOAT_EQ(w.floating.min, -2.5f);
         // The default comes from the Def element, as for the other kinds, and is independent of
         // the node's own Value of 2.4.
         EXPECT_FLOAT_EQ(w.floating.def, 3.75f);
         const TLNode& h = NodeOf(m, "PhysicalPixelHeight");
         // 1e39 is beyond the largest float, about 3.4e38, and becomes infinity; floats are not
         // clamped as integers are.
         EXPECT_TRUE(std::isinf(h.floating.value));
         // 1e-400 is too small even for a double and ends as 0.
         EXPECT_EQ(h.floating.max, 0.f);
         // Text that is no number also gives 0, and the node stays.
         EXPECT_EQ(h.floating.min, 0.f);
       }},
      {"Command and Integer values, octal and hexadecimal, the default by its Def element",
       Described("<Command Name=\"AcquisitionStart\"><pValue>CmdReg</pValue><CommandValue>0x10</CommandValue>"
                 "</Command>" +
                 IntReg("CmdReg", "0x124") +
                 "<Integer Name=\"Width\"><pValue>WidthReg</pValue><Value>640</Value><Max>4096</Max>"
                 "<Min>010</Min><Inc>0x10</Inc></Integer>" +
                 IntReg("WidthReg", "0x100") + "<IntReg Name=\"WidthDef\"><Address>0x0</Address></IntReg>" +
                 "<Integer Name=\"WidthDef\"><Value>1024</Value></Integer>"),
       [](const TLXml& m, const Lines&) {
         EXPECT_EQ(NodeOf(m, "AcquisitionStart").command.commandValue, 16);
         // The command's length comes from CmdReg, as for an integer feature.
         EXPECT_EQ(NodeOf(m, "AcquisitionStart").length, 4u);
         const auto& w = NodeOf(m, "Width").integer;
         EXPECT_EQ(w.value, 640);
         EXPECT_EQ(w.max, 4096);
         // The leading zero makes 010 octal, so the minimum is 8 and not 10.
         EXPECT_EQ(w.min, 8);
         EXPECT_EQ(w.inc, 16);
         EXPECT_EQ(w.def, 1024);  // the first WidthDef has no Value: the search goes on
       }},
      {"Sign and Endianess texts",
       Described("<IntReg Name=\"Width\"><Address>1</Address><Sign>Unsigned</Sign><Endianess>Middle</Endianess>"
                 "</IntReg><IntReg Name=\"Height\"><Address>2</Address><Sign>signed</Sign>"
                 "<Endianess>BigEndian</Endianess></IntReg>"
                 "<IntReg Name=\"OffsetX\"><Address>3</Address><Sign>Signed</Sign></IntReg>"),
       [](const TLXml& m, const Lines&) {
         EXPECT_EQ(NodeOf(m, "Width").isUnsigned, 1u);
         // Middle is neither of the two known texts, and the node is taken as little endian.
         EXPECT_EQ(NodeOf(m, "Width").littleEndian, 1u);
         // The comparison is case-sensitive: signed in lower case does not count as Signed, and
         // the node stays unsigned.
         EXPECT_EQ(NodeOf(m, "Height").isUnsigned, 1u);
         EXPECT_EQ(NodeOf(m, "Height").littleEndian, 0u);
         EXPECT_EQ(NodeOf(m, "OffsetX").isUnsigned, 0u);
       }},
      {"an address sum beyond 64 bits drops the node",
       Described("<IntReg Name=\"Width\"><Address>0xFFFFFFFFFFFFFFFF</Address><Address>1</Address></IntReg>" +
                 IntReg("Height", "0xFFFFFFFFFFFFFFFF")),
       [](const TLXml& m, const Lines& log) {
         // The sum would wrap around to 0, which looks like a valid address, so it has to be
         // detected during the addition.
         EXPECT_FALSE(m.HasNode("Width"));
         // The largest 64-bit address is itself allowed; only a sum past it is refused.
         EXPECT_EQ(NodeOf(m, "Height").address, 0xFFFFFFFFFFFFFFFFu);
         EXPECT_TRUE(HasLine(log, "checkNode: Width, address overflow"));
       }},
      {"an Address that is no number fails the model", Described(IntReg("Height", "0x104") + IntReg("Width", "ZZ")),
       [](const TLXml& m, const Lines& log) {
         EXPECT_EQ(m.status(), BRISOMATCAM_E_FAIL);
         // Height comes first and is valid, but it is discarded too: a failed model holds no
         // nodes, so a caller never sees half a description.
         EXPECT_EQ(m.NodeCount(), 0u);
         EXPECT_TRUE(HasLine(log, "TLXml: ex = Address of Width is no address: \"ZZ\""));
       }},
      {"unnamed, unlisted and nested definitions are no nodes; the index still finds nested ones",
       Described("<IntReg><Address>1</Address></IntReg><IntReg Name=\"Unlisted\"><Address>2</Address></IntReg>"
                 "<Category Name=\"Root\"><Group><Integer Name=\"OffsetX\"><pValue>Inner</pValue>"
                 "<IntReg Name=\"OffsetY\"><Address>0x8</Address></IntReg>"
                 "<IntReg Name=\"Inner\"><Address>0x80</Address></IntReg></Integer></Group></Category>"),
       [](const TLXml& m, const Lines&) {
         // Only OffsetX counts. Lying inside Category and Group does not hide it, whereas OffsetY
         // is listed but lies inside another feature's element.
         EXPECT_EQ(m.NodeCount(), 1u);
         // Inner is nested just as deep as OffsetY and is still found as a pValue target, because
         // targets are looked up in the index of all named elements.
         EXPECT_EQ(NodeOf(m, "OffsetX").address, 0x80u);
         EXPECT_FALSE(m.HasNode("OffsetY"));
       }},
  };
}

// Runs the whole table in one test. The checks use EXPECT, so a failing case does not keep the
// later ones from running.
TEST(DescriptionModel, HandFixtures) {
  for (const ModelCase& c : ModelCases()) {
    SCOPED_TRACE(c.what);
    // The capture has to exist before the model, since parsing and its logging happen in the TLXml
    // constructor.
    test::LogCapture log;
    const TLXml model(c.text, CameraFeatureList);
    c.check(model, log.Lines());
  }
}

// Checks the order of iteration, on which MatchNodeName's choice of the first containing name
// rests, and that the model refers to its feature table.
TEST(DescriptionModel, NodesAreInNameOrderAndTheTableIsKept) {
  const TLXml model(Described(IntReg("Width", "1") + IntReg("Height", "2") + IntReg("BlackLevel", "3")),
                    CameraFeatureList);
  std::vector<std::string> names;
  for (const auto& [name, node] : model.nodes()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"BlackLevel", "Height", "Width"}));
  // Comparing addresses shows that table() returns the very object passed in and not a copy, so a
  // table must outlive the models built over it.
  EXPECT_EQ(&model.table(), &CameraFeatureList);
  // The same text over another table keeps only what that table lists.
  const TLXml device(Described(IntReg("Width", "1") + IntReg("Height", "2") + IntReg("BlackLevel", "3")),
                     DeviceFeatureList);
  // BlackLevel is in the camera list but not in the device list; Width and Height are in both.
  EXPECT_EQ(device.NodeCount(), 2u);
}

}  // namespace
}  // namespace bcam
