// The SDK loader table: the built SDK binds every function the application
// calls; a library that is missing, is no library, lacks DllPrefix or lacks a
// function is refused with one line naming the file and what is missing; the
// network-camera library is optional, and when present is read through its
// own prefix.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "app_test_support.h"
#include "sdk/lib_loader.h"

namespace {

// Checks KJLibLoader from outside: a test builds a loader, points loadSdk or loadNam at a folder
// and reads the returned text, which is empty on success and otherwise names what failed. The
// folder is the one of the built SDK or a temporary one, into which a library is copied under the
// file name the loader looks for. The tests then ask for the function tables and enumerate
// cameras, also after a refusal, when the count has to be 0.
static_assert(sizeof(VaskcamDeviceV2) == 136, "the SDK's enumeration record");

TEST(KJLibLoader, BindsEveryFunctionOfTheBuiltSdk) {
  KJLibLoader loader;
  // loadSdk is given a folder and no file name, so the built file must carry the name the loader
  // looks for.
  ASSERT_EQ(QFileInfo(QStringLiteral(APP_SDK_FILE)).fileName(), QLatin1String(KJLibLoader::kSdkFileName));
  const QString failure = loader.loadSdk(QFileInfo(QStringLiteral(APP_SDK_FILE)).absolutePath());
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  ASSERT_TRUE(loader.sdkLoaded());
  const SdkFunctions& sdk = loader.sdk();
// The macro ends in its own semicolon, so the two lists below can apply it to their names without
// separators; #name puts the unbound function into the failure text.
#define EXPECT_SDK_BOUND(name) EXPECT_NE(reinterpret_cast<void*>(sdk.name), nullptr) << #name;
  EXPECT_SDK_BOUND(DllPrefix)
  BRISOMATLITE_SDK_PREFIXED(EXPECT_SDK_BOUND)
  BRISOMATLITE_SDK_PLAIN(EXPECT_SDK_BOUND)
#undef EXPECT_SDK_BOUND
  EXPECT_STREQ(sdk.DllPrefix(), "Brisomatcam");
  // Fatal on null, because strlen on the next line would read through the pointer.
  ASSERT_NE(sdk.Version(), nullptr);
  EXPECT_GT(strlen(sdk.Version()), 0u);
  // No camera is attached to this machine; the table is left as it was.
  VaskcamDeviceV2 table[KJLibLoader::kMaxSdkCameras] = {};
  EXPECT_EQ(loader.enumCameras(table), 0u);
  // The table was zeroed above, so a first character other than 0 would mean that the call wrote
  // into it.
  EXPECT_EQ(table[0].displayname[0], 0);
  EXPECT_TRUE(loader.sdkPrefixedNames().contains(QStringLiteral("PullImageV4")));
  EXPECT_EQ(loader.sdkPlainNames(), QStringList{QStringLiteral("DllEnumCamera")});
}

TEST(KJLibLoader, RefusesALibraryItCannotUseWithOneLine) {
  // `from` goes first; `contents` counts only when `from` is null.
  struct Case {
    const char* name;
    const char* from;     // the library copied under the SDK's name, or null
    QByteArray contents;  // else the file's contents (none: no file)
    QString missing;
  };
  // Each `missing` text is the start of what follows the file name, so wording after an open
  // bracket is not pinned. The last row shows that function names are built from the prefix the
  // library reports: Fakecam gives Fakecam_Version.
  const Case cases[] = {
      {"no file", nullptr, QByteArray(), QStringLiteral("missing")},
      {"not a library", nullptr, "this is a text file\n", QStringLiteral("not a loadable library (")},
      {"an empty file", nullptr, QByteArray("", 0), QStringLiteral("not a loadable library (")},
      {"no DllPrefix", APP_FAKE_SDK_NOPREFIX, QByteArray(), QStringLiteral("lacks DllPrefix")},
      {"no DllEnumCamera", APP_FAKE_SDK_NOENUM, QByteArray(), QStringLiteral("lacks DllEnumCamera")},
      {"another prefix", APP_FAKE_SDK_OTHERPREFIX, QByteArray(), QStringLiteral("lacks Fakecam_Version")},
  };
  for (const Case& c : cases) {
    QTemporaryDir folder;
    const QString name = QLatin1String(KJLibLoader::kSdkFileName);
    if (c.from) {
      ASSERT_TRUE(CopyFileAs(QString::fromUtf8(c.from), folder.path(), name)) << c.name;
    } else if (!c.contents.isNull()) {
      // Null and empty differ here: QByteArray() writes no file, QByteArray("", 0) is not null and
      // writes one of 0 bytes.
      ASSERT_TRUE(WriteFileAs(c.contents, folder.path(), name)) << c.name;
    }
    KJLibLoader loader;
    const QString line = loader.loadSdk(folder.path());
    EXPECT_TRUE(line.startsWith(folder.path() + QLatin1Char('/') + name + QStringLiteral(": ") + c.missing))
        << c.name << ": " << line.toStdString();
    EXPECT_FALSE(line.contains(QLatin1Char('\n'))) << c.name;
    EXPECT_FALSE(loader.sdkLoaded()) << c.name;
    // A refused loader can still be asked for cameras and answers 0.
    VaskcamDeviceV2 table[1] = {};
    EXPECT_EQ(loader.enumCameras(table), 0u) << c.name;
  }
}

TEST(KJLibLoader, NetworkLibraryIsOptional) {
  QTemporaryDir folder;
  KJLibLoader loader;
  CapturedLog log;
  // Absence counts as success: the text is empty, nam() stays null and one log line tells of it.
  EXPECT_TRUE(loader.loadNam(folder.path()).isEmpty());
  EXPECT_EQ(loader.nam(), nullptr);
  ASSERT_EQ(log.lines().size(), 1);
  EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("libbrisomatnam.so is absent: network cameras are not offered")));
  VasknamDevice table[KJLibLoader::kMaxNamCameras];
  EXPECT_EQ(loader.enumNetworkCameras(table, KJLibLoader::kMaxNamCameras), 0u);
}

TEST(KJLibLoader, NetworkLibraryIsReadThroughItsPrefix) {
  QTemporaryDir folder;
  ASSERT_TRUE(CopyFileAs(QStringLiteral(APP_FAKE_NAM), folder.path(), QLatin1String(KJLibLoader::kNamFileName)));
  KJLibLoader loader;
  const QString failure = loader.loadNam(folder.path());
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  ASSERT_NE(loader.nam(), nullptr);
  static VasknamDevice table[KJLibLoader::kMaxNamCameras];
  ASSERT_EQ(loader.enumNetworkCameras(table, KJLibLoader::kMaxNamCameras), 2u);
  EXPECT_EQ(NamDeviceId(table[0]), QStringLiteral("nam-1"));
  EXPECT_EQ(NamDeviceName(table[0]), QStringLiteral("Bench <b>one</b>"));
  // 0x860 has three bits set, so the flag is tested with a mask below; the second device holds a
  // single flag and is compared whole.
  EXPECT_EQ(NamDeviceCaps(table[0]), 0x860u);
  EXPECT_TRUE(NamDeviceCaps(table[0]) & kNamCapWhiteBalanceRoi);
  EXPECT_EQ(NamDeviceId(table[1]), QStringLiteral("nam-2"));
  EXPECT_EQ(NamDeviceCaps(table[1]), unsigned(kNamCapAutoWhiteBalance));
  // The capacity limits the count: two devices, room for one, result 1.
  EXPECT_EQ(loader.enumNetworkCameras(table, 1), 1u);

  // A record whose texts fill their fields is read no further than the field.
  VasknamDevice full;
  // No byte is 0, so just the field sizes can end the texts: 128 characters for the id and 644 -
  // 128 = 516 for the name.
  memset(full.bytes, 'x', sizeof full.bytes);
  EXPECT_EQ(NamDeviceId(full).size(), 128);
  EXPECT_EQ(NamDeviceName(full).size(), 644 - 128);
}

// Unlike an absent file, a file that is there but cannot be used is a failure, and nam() stays
// null.
TEST(KJLibLoader, RefusesANetworkLibraryItCannotUse) {
  const std::pair<const char*, QString> cases[] = {
      {APP_FAKE_SDK_NOPREFIX, QStringLiteral("lacks DllPrefix")},
      {APP_FAKE_SDK_NOENUM, QStringLiteral("lacks Brisomatcam_Enum")},
  };
  for (const auto& [from, missing] : cases) {
    QTemporaryDir folder;
    ASSERT_TRUE(CopyFileAs(QString::fromUtf8(from), folder.path(), QLatin1String(KJLibLoader::kNamFileName)));
    KJLibLoader loader;
    EXPECT_TRUE(loader.loadNam(folder.path()).endsWith(QStringLiteral(": ") + missing));
    EXPECT_EQ(loader.nam(), nullptr);
  }
}

}  // namespace
