// The simulated-camera runner (simcam.h).
#include "simcam.h"

int main(int argc, char** argv) {
  bcam::simcam::EnterBus(argv);
  bcam::simcam::Options options;
  int program = 0;
  const int code = bcam::simcam::ParseOptions(argc, argv, options, program);
  if (code >= 0) return code;
  return bcam::simcam::RunHost(options, argv + program);
}
