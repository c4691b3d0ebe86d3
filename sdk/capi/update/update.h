// The firmware update: checks a package, opens the camera for the update,
// checks model and hardware range, then writes the sensor, FPGA and
// firmware images by the routes the package and the camera call for.
//
// The update reaches the camera through UpdateCamera and the camera list
// through UpdateHost, so that the whole sequence runs the same against the
// library's camera objects and against a test's simulated camera. Every
// wait is on the injectable clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "camera/object/icam.h"
#include "foundation/ids/camera_id.h"
#include "usb/firmware/package.h"

namespace bcam {

using IdString = IdText;

// One opened camera, as the update sees it.
class UpdateCamera {
 public:
  virtual ~UpdateCamera() = default;
  virtual HRESULT OpenStatus(int* status) = 0;  // option 0x3b
  virtual HRESULT ModelName(char* name) = 0;    // at least 64 bytes
  virtual HRESULT HwVersion(char* text) = 0;    // at least 17 bytes
  // Named values; a read answers the byte count (or the value's code).
  virtual HRESULT ReadNamed(const char* key, void* value, int argument) = 0;
  virtual HRESULT WriteNamed(const char* key, const void* data, int value) = 0;
  virtual HRESULT PutLed(unsigned short led, unsigned short state, unsigned short period) = 0;
  virtual IUpdate* Update() = 0;
  // fw_Program reports its per-component percentages to this callback.
  virtual void SetProgramProgress(BrisomatcamProgressCallback progress, void* user) = 0;
  virtual bool IsNetwork() = 0;
  virtual bool OlderCommandSet() = 0;
};

class UpdateHost {
 public:
  virtual ~UpdateHost() = default;
  // Opens an id with its option text; null when nothing opened.
  virtual std::unique_ptr<UpdateCamera> Open(const IdString& id) = 0;
  virtual std::vector<IdString> List() = 0;
};

// The library's own host: camera objects opened by id, the camera list.
UpdateHost& LibraryUpdateHost();

HRESULT UpdateFw(UpdateHost& host, const BrisomatcamChar* id, const BrisomatcamChar* path,
                 BrisomatcamProgressCallback progress, void* ctx);
// The same with a package already in memory (the file's bytes).
HRESULT UpdateFwBytes(UpdateHost& host, const BrisomatcamChar* id, const uint8_t* file, size_t size,
                      BrisomatcamProgressCallback progress, void* ctx);

// True when the camera's model fits the package's model list.
bool ModelFits(const std::string& modelName, const std::vector<std::string>& models);
// True when "%u.%u" `version` lies in the package's hardware range.
bool HardwareFits(const char* version, const FirmwarePackage& package);

// One flash block written (padded with 0xFF to blockSize), checked and
// retried; the block writer of the update and of DllWriteFlashBlock.
HRESULT WriteBlockChecked(IUpdate* update, bool noReadBack, bool bootLoader, unsigned zone, const void* data,
                          unsigned length, unsigned offset, unsigned blockSize);

}  // namespace bcam
