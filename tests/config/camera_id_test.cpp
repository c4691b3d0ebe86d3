// Camera id grammar and the option items.
#include "config_fixture.h"

using bcam::ApplyOptions;
using bcam::CfgOptions;
using cfgtest::Id;

namespace {

// Pins how an id string is cut into a bare name and option text, and how that text becomes a
// CfgOptions. Most option tests go through FromId, which chains SplitId and ApplyOptions. Since a
// new CfgOptions takes defaults from the global Settings, those tests use a fixture that saves the
// globals and puts them back. Items apply from left to right, so order within an id matters.
TEST(CameraId, StripAndSplit) {
  // A leading @ becomes wb=rgb and $ becomes wb=rgb;ae=false, placed before the id's own items so
  // that these can override them. StripId also drops % and !, but SplitId keeps them in the bare
  // name. One prefix character at most is removed, so @@X gives @X. Without an expansion the
  // option text keeps its leading semicolon.
  struct Case {
    const char* id;
    const char* stripped;
    const char* bare;
    const char* options;
  } cases[] = {
      {"@ABC;ae=false;vflip=1", "ABC", "ABC", "wb=rgb;ae=false;vflip=1"},
      {"$ABC;ae=true", "ABC", "ABC", "wb=rgb;ae=false;ae=true"},
      {"%ABC;x=1", "ABC", "%ABC", ";x=1"},
      {"!ABC", "ABC", "!ABC", ""},
      {"@@X", "@X", "@X", "wb=rgb"},
      {"X;a=1;b=2", "X", "X", ";a=1;b=2"},
      {"ABC", "ABC", "ABC", ""},
      {"@", "", "", "wb=rgb"},
      {";only", "", "", ";only"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(bcam::StripId(Id(c.id).c_str()), Id(c.stripped));
    bcam::SplitIdResult r = bcam::SplitId(Id(c.id).c_str());
    EXPECT_EQ(r.bare, Id(c.bare));
    EXPECT_EQ(r.options, Id(c.options));
  }
  // Null is passed directly because the Id helper reads through its pointer and cannot take one.
  EXPECT_TRUE(bcam::StripId(nullptr).empty());
  EXPECT_TRUE(bcam::SplitId(nullptr).bare.empty());
}

TEST(CameraId, GigePrefixes) {
  // The match is case-sensitive, needs the colon after ip or mac, and looks at the start of the id
  // alone, so the ~ in sn:~x does not count.
  struct Case {
    const char* id;
    bool gige;
  } cases[] = {{"~cam", true}, {"ip:10.0.0.2", true}, {"mac:00:11", true}, {"IP:1", false},
               {"ip", false},  {"|grab", false},      {"sn:~x", false},    {"", false}};
  for (const Case& c : cases) EXPECT_EQ(bcam::IsGigeId(Id(c.id)), c.gige) << c.id;
}

class Options : public cfgtest::ConfigTest {};

// Applies an id's option text as the opener does.
CfgOptions FromId(const char* id) {
  CfgOptions o;
  // The temporary that SplitId returns lives until the end of this statement, which keeps the
  // c_str() pointer valid during the call.
  ApplyOptions(o, bcam::SplitId(Id(id).c_str()).options.c_str());
  return o;
}

TEST_F(Options, ItemsAndTheirValues) {
  // The flags vflip, hflip, god and disableaf turn on for any item with one equals sign, so even
  // vflip=0 sets them, while ae and tecfan do look at the value. A block size loses its fraction
  // and is dropped if out of range: 50.9 gives 50 and 1000.7 gives 1000, but 9.99 and 2000 leave
  // the 100. In $A;ae=true the later item wins over the ae=false from the prefix.
  struct Case {
    const char* id;
    bool temptint, ae, vflip, hflip, god, disableaf, tecfan;
    uint32_t usbblocksize;
    int32_t cpulatency;
  } cases[] = {
      // id                                   tt     ae     vf     hf     god    daf    fan   ubs  cpu
      {"A", true, true, false, false, false, false, true, 100, 0},
      {"$A;ae=true", false, true, false, false, false, false, true, 100, 0},
      {"$A", false, false, false, false, false, false, true, 100, 0},
      {"@A;wb=temptint", true, true, false, false, false, false, true, 100, 0},
      {"A;wb=RGB", true, true, false, false, false, false, true, 100, 0},  // case matters
      {"A;vflip", true, true, false, false, false, false, true, 100, 0},   // needs "="
      {"A;vflip=0;hflip=;god=x;disableaf=0", true, true, true, true, true, true, true, 100, 0},
      {"A;usbblocksize=5", true, true, false, false, false, false, true, 100, 0},
      {"A;usbblocksize=2000", true, true, false, false, false, false, true, 100, 0},
      {"A;usbblocksize=50.9", true, true, false, false, false, false, true, 50, 0},
      {"A;usbblocksize=10;usbblocksize=1000.7", true, true, false, false, false, false, true, 1000, 0},
      {"A;usbblocksize=9.99", true, true, false, false, false, false, true, 100, 0},
      {"A;usbblocksize=abc", true, true, false, false, false, false, true, 100, 0},
      {"A;cpulatency=-12ms", true, true, false, false, false, false, true, 100, -12},
      {"A;cpulatency=x", true, true, false, false, false, false, true, 100, 0},
      {"A;ae=0;tecfan=false", true, false, false, false, false, false, false, 100, 0},
      {"A;ae=7;tecfan=yes", true, true, false, false, false, false, false, 100, 0},
      {"A;ae", true, true, false, false, false, false, true, 100, 0},
      {"A;vflip=1=2;wb=rgb=x", true, true, false, false, false, false, true, 100, 0},  // 3 parts
      {"A;;=;Vflip=1;unknown=3", true, true, false, false, false, false, true, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CfgOptions o = FromId(c.id);
    EXPECT_EQ(o.temptint, c.temptint);
    EXPECT_EQ(o.ae, c.ae);
    EXPECT_EQ(o.vflip, c.vflip);
    EXPECT_EQ(o.hflip, c.hflip);
    EXPECT_EQ(o.god, c.god);
    EXPECT_EQ(o.disableaf, c.disableaf);
    EXPECT_EQ(o.tecfan, c.tecfan);
    EXPECT_EQ(o.usbblocksize, c.usbblocksize);
    EXPECT_EQ(o.cpulatency, c.cpulatency);
    EXPECT_EQ(o.backend, 0);
  }
}

TEST_F(Options, DefaultsFollowTheGlobals) {
  bcam::DllSettings& g = bcam::Settings();
  g.TempTint = false;
  g.TecFan = false;
  g.HFlip = g.VFlip = g.GigeBusy = g.ZeroCopy = true;
  g.IspEnable = -1;
  g.CpuLatency = -3;
  // Must come after the assignments above, because the defaults are taken from the globals when
  // the object is built.
  CfgOptions o;
  EXPECT_FALSE(o.temptint);
  EXPECT_FALSE(o.tecfan);
  EXPECT_TRUE(o.hflip && o.vflip && o.gigebusy && o.zerocopy);
  EXPECT_EQ(o.ispenable, -1);
  EXPECT_EQ(o.cpulatency, -3);
  EXPECT_EQ(o.usbblocksize, 100u);
}

TEST_F(Options, SourceWords) {
  // The last source word decides the backend letter. With an equals sign it also replaces the
  // argument, even by an empty one; without it the earlier argument stays, so ini=/a.ini;json ends
  // as j with /a.ini.
  struct Case {
    const char* id;
    char backend;
    const char* arg;
  } cases[] = {
    {"A;eeprom", 'e', ""},
    {"A;eeprom=512", 'e', "512"},
    {"A;ini=/tmp/c.ini;vflip=0;usbblocksize=5", 'i', "/tmp/c.ini"},
    {"A;json=C:\\cfg\\cam.json", 'j', "C:\\cfg\\cam.json"},
    {"A;ini=/a.ini;json", 'j', "/a.ini"},  // a word alone keeps the argument
    {"A;ini=/a.ini;eeprom=", 'e', ""},
    {"A;Ini=/a.ini", 0, ""},
    {"A;ini=/a=b.ini", 0, ""},  // three parts
#if defined(_WIN32)
    {"A;registry=Software\\X", 'r', "Software\\X"},
#else
    {"A;registry=Software\\X", 0, ""},  // no registry on this system
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CfgOptions o = FromId(c.id);
    EXPECT_EQ(o.backend, c.backend);
    EXPECT_EQ(o.arg, c.arg);
  }
}

TEST_F(Options, PlatformSwitch) {
#if defined(_WIN32)
  EXPECT_TRUE(FromId("A;gigebusy=true").gigebusy);
  EXPECT_FALSE(FromId("A;zerocopy=true").zerocopy);
#else
  // Outside Windows zerocopy is the item that works and gigebusy has no effect; on Windows it is
  // the other way round.
  EXPECT_TRUE(FromId("A;zerocopy=1").zerocopy);
  EXPECT_TRUE(FromId("A;zerocopy=true").zerocopy);
  EXPECT_FALSE(FromId("A;zerocopy=yes").zerocopy);
  EXPECT_FALSE(FromId("A;gigebusy=true").gigebusy);
#endif
}

TEST_F(Options, LongTextDropsTheItemCrossingTheLimit) {
  // vflip=1 lies inside the limit; the ini item starts inside it and ends
  // past it, so neither its half path nor the items after it apply.
  std::string text =
      ";vflip=1;cpulatency=" + std::string(4000, '7') + ";ini=/tmp/" + std::string(200, 'p') + ".ini;hflip=1";
  CfgOptions o;
  // The cpulatency item ends after 4020 characters and the ini item after 4234, so the limit has
  // to fall between the two for the checks below to hold.
  ApplyOptions(o, Id(text.c_str()).c_str());
  EXPECT_TRUE(o.vflip);
  EXPECT_EQ(o.cpulatency, INT32_MAX);  // saturated
  EXPECT_EQ(o.backend, 0);
  EXPECT_FALSE(o.hflip);
}

TEST_F(Options, LocaleDoesNotChangeNumbers) {
  CfgOptions o;
  {
    // The options must be parsed inside this block, since the destructor brings the previous
    // locale back at its end. Here the dot groups thousands and the comma marks decimals, so a
    // parser that followed the locale could misread 50.9.
    cfgtest::CommaLocale comma;
    o = FromId("A;usbblocksize=50.9;cpulatency=1000");
  }
  EXPECT_EQ(o.usbblocksize, 50u);
  EXPECT_EQ(o.cpulatency, 1000);
}

}  // namespace
