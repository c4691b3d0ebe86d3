// KJLibLoader: the application's hold on the camera SDK and on the optional
// network-camera library, both found beside the program and bound by name.
//
// The SDK ("libbrisomatcam_linux.so") is required: it is loaded by absolute
// path from the given folder, refused unless it exports DllPrefix, and every
// function of sdk_functions.h must be found under that prefix, or the start
// ends. The network-camera library ("libbrisomatnam.so") is outside the
// system and optional: absent, network cameras are not offered (one log
// line); present, it must be usable as the SDK must.
// Loaded once at start-up on the GUI thread; read-only afterwards.
#pragma once

#include <QString>
#include <QStringList>

#include "sdk/library_file.h"
#include "sdk/nam_functions.h"
#include "sdk/sdk_functions.h"

class KJLibLoader {
 public:
  static constexpr char kSdkFileName[] = "libbrisomatcam_linux.so";
  static constexpr char kNamFileName[] = "libbrisomatnam.so";
  // The most records one SDK enumeration fills.
  static constexpr int kMaxSdkCameras = 128;
  // The network table's capacity.
  static constexpr int kMaxNamCameras = 64;

  // The application's loader.
  static KJLibLoader& instance();

  // Loads the SDK from `folder`. Empty on success, else one line naming the
  // file and what is missing ("<path>: lacks Brisomatcam_Open").
  QString loadSdk(const QString& folder);
  // Loads the network-camera library from `folder` when it is there. Empty
  // when it was loaded or is absent (then not offered), else the one line.
  QString loadNam(const QString& folder);

  // Binds a table given by the caller in place of a library (tests and
  // benchmarks bind stand-ins); a null network table offers no network cameras.
  void useSdk(const SdkFunctions& table);
  void useNam(const NamFunctions* table);

  bool sdkLoaded() const { return sdkLoaded_; }
  const SdkFunctions& sdk() const { return sdk_; }
  // Null when network cameras are not offered.
  const NamFunctions* nam() const { return namLoaded_ ? &nam_ : nullptr; }

  // The SDK's cameras (at most 128 records into `table`, a larger count is
  // held there); 0 without the SDK.
  unsigned enumCameras(VaskcamDeviceV2* table) const;
  // The network cameras (at most `capacity` records, a larger count is held
  // there, a negative one gives 0); 0 when not offered.
  unsigned enumNetworkCameras(VasknamDevice* table, unsigned capacity) const;

  // The SDK functions bound under the prefix, then those bound by name.
  static QStringList sdkPrefixedNames();
  static QStringList sdkPlainNames();

 private:
  LibraryFile sdkFile_;
  LibraryFile namFile_;
  SdkFunctions sdk_;
  NamFunctions nam_;
  bool sdkLoaded_ = false;
  bool namLoaded_ = false;
};
