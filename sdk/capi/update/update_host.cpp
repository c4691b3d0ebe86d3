// The update's host over the library's own camera objects: open by id,
// the camera list, and each step through the object's interfaces.
#include <cstring>

#include "brisomatcam.h"
#include "camera/object/base_impl.h"
#include "capi/open/export_frame.h"
#include "capi/update/update.h"
#include "capi/open/open_camera.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "models/gige_impl.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {

class LibraryCamera final : public UpdateCamera {
 public:
  explicit LibraryCamera(HVaskcam h) : h_(h), impl_(BaseImpl::FromHandle(h)) {}
  ~LibraryCamera() override { CamOf(h_)->close(); }

  HRESULT OpenStatus(int* status) override { return CamOf(h_)->get_Option(0x3b, status); }
  HRESULT ModelName(char* name) override { return impl_->get_ModelName(name); }
  HRESULT HwVersion(char* text) override { return impl_->get_HwVersion(text); }
  HRESULT ReadNamed(const char* key, void* value, int argument) override {
    // A network camera's upload block is read back into the caller's whole
    // buffer: the core's named read carries no size (it would take four
    // bytes of it).
    if (argument > 0 && std::strcmp(key, "enum") == 0)
      if (auto* gige = dynamic_cast<GImpl*>(impl_->Device()))
        return gige->GetNamedValueSized(key, value, uint32_t(argument));
    return CamOf(h_)->ReadPtr(key, value, argument);
  }
  HRESULT WriteNamed(const char* key, const void* data, int value) override {
    return CamOf(h_)->WritePtr(key, data, value);
  }
  HRESULT PutLed(unsigned short led, unsigned short state, unsigned short period) override {
    return CamOf(h_)->put_LEDState(led, state, period);
  }
  IUpdate* Update() override { return impl_; }
  void SetProgramProgress(BrisomatcamProgressCallback progress, void* user) override {
    impl_->SetProgramProgress(progress, user);
  }
  bool IsNetwork() override { return impl_->Model() && (impl_->Model()->flag & MODEL_FLAGS_NETWORK) != 0; }
  bool OlderCommandSet() override { return impl_->UsbDevice() && !impl_->UsbDevice()->IsNewProtocol(); }

 private:
  HVaskcam h_;
  BaseImpl* impl_;
};

class LibraryHost final : public UpdateHost {
 public:
  std::unique_ptr<UpdateCamera> Open(const IdString& id) override {
#if defined(_WIN32)
    BCAM_LOG_DEBUG("Api_Open", "%ls", id.c_str());
#else
    BCAM_LOG_DEBUG("Api_Open", "%s", id.c_str());
#endif
    const HVaskcam h = OpenImpl(id.c_str());
    if (!h) return nullptr;
    return std::make_unique<LibraryCamera>(h);
  }
  std::vector<IdString> List() override {
    std::vector<VaskcamDeviceV2> records(128);
    const unsigned n = DllEnumV2(records.data());
    std::vector<IdString> ids;
    for (unsigned i = 0; i < n && i < records.size(); ++i) ids.emplace_back(records[i].id);
    return ids;
  }
};

}  // namespace

UpdateHost& LibraryUpdateHost() {
  static LibraryHost host;
  return host;
}

}  // namespace bcam
