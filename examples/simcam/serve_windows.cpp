// The camera of the runner on Windows, served inside the host program's
// process: the WinUSB stand-in loads this library on the program's first
// WinUSB call (windows_handover.h) and calls SimWinUsbServe, which builds
// the camera of the runner's options and puts the simulated USB stack in
// front of the stand-in for the device file the runner listed. Everything
// made here lives until the process ends.
#include <windows.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "peers/windows_usb/listed_camera.h"
#include "simcam.h"
#include "windows_handover.h"

namespace bcam::simcam {

namespace {

std::wstring Variable(const wchar_t* name) {
  std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
  if (value.empty()) return value;
  value.resize(GetEnvironmentVariableW(name, value.data(), DWORD(value.size())));
  return value;
}

std::string Narrow(const std::wstring& s) {
  std::string out(WideCharToMultiByte(CP_UTF8, 0, s.c_str(), int(s.size()), nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.c_str(), int(s.size()), out.data(), int(out.size()), nullptr, nullptr);
  return out;
}

struct Served {
  std::unique_ptr<test::RoadFirmware> camera;
  std::unique_ptr<roadtest::CameraServing> serving;
  std::unique_ptr<test::RoadFirmware> replugged;  // the camera plugged back in
  std::unique_ptr<PlugSchedule> plug;
};

void Serve(Served& s) {
  std::vector<std::string> args = {"simcam"};
  for (const std::wstring& a : SplitFields(Variable(kOptionsVariable))) args.push_back(Narrow(a));
  args.insert(args.end(), {"--", "host"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Options options;
  int program = 0;
  if (ParseOptions(int(args.size()), argv.data(), options, program) >= 0) return;
  const std::vector<std::wstring> device = SplitFields(Variable(kDeviceVariable));
  if (device.size() != 4) return Say("the program's environment lacks the listed device");
  const roadtest::FileIdentity file{DWORD(std::wcstoul(device[1].c_str(), nullptr, 16)),
                                    DWORD(std::wcstoul(device[2].c_str(), nullptr, 16)),
                                    DWORD(std::wcstoul(device[3].c_str(), nullptr, 16))};
  std::string error;
  s.camera = MakeCamera(options, error);
  if (!s.camera) return Say(error);
  s.serving = std::make_unique<roadtest::CameraServing>(device[0], file, s.camera->firmware);
  if (!s.serving->Error().empty()) return Say("cannot serve the camera: " + s.serving->Error());
  // The camera stops answering, as one pulled out does; a fresh one of the
  // same options answers for the same device file when it comes back.
  if (options.unplugAfter) {
    usbsim::SimFirmware* firmware = s.camera->firmware.get();
    const uint32_t after = *options.unplugAfter;
    s.plug = std::make_unique<PlugSchedule>(
        *firmware, after,
        [firmware, after] {
          firmware->SetGone(true);
          Say("the camera left the bus after " + std::to_string(after) + " frames");
        },
        options.replugAfterMs,
        [&s, options, id = device[0], file] {
          std::string why;
          s.replugged = MakeCamera(options, why);
          if (!s.replugged) return Say("cannot make the camera again: " + why);
          s.serving.reset();
          s.serving = std::make_unique<roadtest::CameraServing>(id, file, s.replugged->firmware);
          if (!s.serving->Error().empty()) return Say("cannot serve the camera again: " + s.serving->Error());
          Say("the camera is back on the bus");
        });
  }
}

}  // namespace

}  // namespace bcam::simcam

extern "C" __declspec(dllexport) void WINAPI SimWinUsbServe() {
  static bcam::simcam::Served* served = [] {
    auto* s = new bcam::simcam::Served;
    bcam::simcam::Serve(*s);
    return s;
  }();
  (void)served;
}
