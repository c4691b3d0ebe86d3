// Impl<DeviceT, LayerT>: one camera object in one allocation, joining the camera
// object (BaseImpl, first, so the handle is the object's address), a back-end
// device class (derived from Cam) and its parameter layer (derived from
// PlBase).
//
// Construction order: BaseImpl (with the model record and the configuration
// store), the device, the layer; then the links: the layer learns its device,
// the device learns the layer's resolution byte, BaseImpl learns both (and
// the USB device when the device class is a CUsb). Destruction runs in the
// reverse order and is reached only from close (slot 160), whose `delete`
// goes through the virtual destructor (slot 197) of this class.
//
// The model hooks: a device class may supply
//   HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
//   HRESULT HookStopStream();
//   HRESULT HookSwitchStillRes(unsigned resolution, int enter, int raw);
//   HRESULT HookGrabStill(void* output, void* raw, int isp, int bits, void* abortEvent,
//                         unsigned resolution, uint8_t* pixelFormat, VaskcamFrameHeader* header);
//   void HookResetDefect();  // drops a defect state of the model's own
// Missing start and stop hooks answer E_NOTIMPL; missing still hooks keep
// BaseImpl's forms (no switch; a failed grab); a missing defect hook does
// nothing. The USB units take their still grab from UnitDevice (the layer's
// single-frame path), the GigE camera object from the same path over a
// frame of its running stream.
#pragma once

#include <type_traits>
#include <utility>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "usb/device/cam.h"

namespace bcam {

template <class DeviceT, class LayerT>
class Impl : public BaseImpl, public DeviceT, public LayerT {
  static_assert(std::is_base_of_v<Cam, DeviceT>, "the device part is a Cam");
  static_assert(std::is_base_of_v<PlBase, LayerT>, "the layer part is a PlBase");

 public:
  // model and cfg go to BaseImpl and the layer; deviceArgs to the device class.
  template <class... DeviceArgs>
  Impl(const VaskcamModelV2* model, Implcfg* cfg, DeviceArgs&&... deviceArgs)
      : BaseImpl(model, cfg), DeviceT(std::forward<DeviceArgs>(deviceArgs)...), LayerT(model, cfg) {
    Cam* device = static_cast<DeviceT*>(this);
    PlBase* layer = static_cast<LayerT*>(this);
    layer->device = device;
    device->resolutionIndex = &layer->resolutionIndex;
    LinkParts(device, UsbPart(), layer);
  }
  ~Impl() override = default;

  // The snap-queue service of the camera object and the layer's
  // single-frame path share a name; their arguments tell them apart.
  using BaseImpl::SnapProcess;
  using PlBase::SnapProcess;

  HRESULT BRISOMATCAM_CALL StartStream(unsigned resolution, HRESULT openResult) override {
    if constexpr (requires(DeviceT & d) { d.HookStartStream(resolution, openResult); })
      return DeviceT::HookStartStream(resolution, openResult);
    else
      return Unsupported("StartStream");
  }
  HRESULT BRISOMATCAM_CALL StopStream() override {
    if constexpr (requires(DeviceT & d) { d.HookStopStream(); })
      return DeviceT::HookStopStream();
    else
      return Unsupported("StopStream");
  }
  HRESULT BRISOMATCAM_CALL SwitchStillRes(unsigned resolution, int enter, int raw) override {
    if constexpr (requires(DeviceT & d) { d.HookSwitchStillRes(resolution, enter, raw); })
      return DeviceT::HookSwitchStillRes(resolution, enter, raw);
    else
      return BaseImpl::SwitchStillRes(resolution, enter, raw);
  }
  HRESULT BRISOMATCAM_CALL GrabStill(void* output, void* raw, int isp, int bits, void* abortEvent, unsigned resolution,
                                     uint8_t* pixelFormat, VaskcamFrameHeader* header) override {
    if constexpr (requires(DeviceT & d) {
                    d.HookGrabStill(output, raw, isp, bits, abortEvent, resolution, pixelFormat, header);
                  })
      return DeviceT::HookGrabStill(output, raw, isp, bits, abortEvent, resolution, pixelFormat, header);
    else
      return BaseImpl::GrabStill(output, raw, isp, bits, abortEvent, resolution, pixelFormat, header);
  }
  void ResetModelDefect() override {
    if constexpr (requires(DeviceT & d) { d.HookResetDefect(); }) DeviceT::HookResetDefect();
  }

 private:
  CUsb* UsbPart() {
    if constexpr (std::is_base_of_v<CUsb, DeviceT>)
      return static_cast<CUsb*>(static_cast<DeviceT*>(this));
    else
      return nullptr;
  }
};

}  // namespace bcam
