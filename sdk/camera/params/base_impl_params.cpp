// The parameter methods of the camera object: resolution, speed, exposure,
// gain, colour, corrections, device memory and ports,
// autofocus, named values, configuration access. Each forwards to the
// parameter layer once its operation is built; until then it answers
// E_NOTIMPL.
#include "camera/object/base_impl.h"

namespace bcam {

HRESULT BRISOMATCAM_CALL BaseImpl::FfcOnce() { return NotBuilt("FfcOnce"); }                       // 106
HRESULT BRISOMATCAM_CALL BaseImpl::IoControl(unsigned line, unsigned type, int value, int* out) {  // 109
  return NotBuilt("IoControl");
}
HRESULT BRISOMATCAM_CALL BaseImpl::DfcOnce() { return NotBuilt("DfcOnce"); }                                 // 110
HRESULT BRISOMATCAM_CALL BaseImpl::DfcExport(const BrisomatcamChar* path) { return NotBuilt("DfcExport"); }  // 123
HRESULT BRISOMATCAM_CALL BaseImpl::DfcImport(const BrisomatcamChar* path) { return NotBuilt("DfcImport"); }  // 124
HRESULT BRISOMATCAM_CALL BaseImpl::FfcExport(const BrisomatcamChar* path) { return NotBuilt("FfcExport"); }  // 125
HRESULT BRISOMATCAM_CALL BaseImpl::FfcImport(const BrisomatcamChar* path) { return NotBuilt("FfcImport"); }  // 126
HRESULT BRISOMATCAM_CALL BaseImpl::put_SelfTrigger(const VaskcamSelfTrigger* settings) {                     // 144
  return NotBuilt("put_SelfTrigger");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_SelfTrigger(VaskcamSelfTrigger* settings) {  // 145
  return NotBuilt("get_SelfTrigger");
}
HRESULT BRISOMATCAM_CALL BaseImpl::FpncOnce() { return NotBuilt("FpncOnce"); }                                 // 148
HRESULT BRISOMATCAM_CALL BaseImpl::FpncExport(const BrisomatcamChar* path) { return NotBuilt("FpncExport"); }  // 151
HRESULT BRISOMATCAM_CALL BaseImpl::FpncImport(const BrisomatcamChar* path) { return NotBuilt("FpncImport"); }  // 152
HRESULT BRISOMATCAM_CALL BaseImpl::export_Cfg(const char* path) { return NotBuilt("export_Cfg"); }             // 170
HRESULT BRISOMATCAM_CALL BaseImpl::reset_Defect() { return NotBuilt("reset_Defect"); }                         // 173
HRESULT BRISOMATCAM_CALL BaseImpl::AAF(int action, int value, void* out) { return NotBuilt("AAF"); }           // 174
HRESULT BRISOMATCAM_CALL BaseImpl::get_DevicePixelFormat(signed char index, unsigned* format) {                // 175
  return NotBuilt("get_DevicePixelFormat");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_LensInfo(VaskcamLensInfo* info) { return NotBuilt("get_LensInfo"); }   // 178
HRESULT BRISOMATCAM_CALL BaseImpl::get_AFState(VaskcamAFState* state) { return NotBuilt("get_AFState"); }     // 179
HRESULT BRISOMATCAM_CALL BaseImpl::put_AFMode(unsigned mode, int fixed, unsigned nearPos, unsigned farPos) {  // 180
  return NotBuilt("put_AFMode");
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_AFRoi(unsigned x, unsigned y, unsigned width, unsigned height) {  // 181
  return NotBuilt("put_AFRoi");
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_AFAperture(int aperture) { return NotBuilt("put_AFAperture"); }       // 182
HRESULT BRISOMATCAM_CALL BaseImpl::put_AFFMPos(int position) { return NotBuilt("put_AFFMPos"); }             // 183
HRESULT BRISOMATCAM_CALL BaseImpl::get_AFRoi(unsigned* x, unsigned* y, unsigned* width, unsigned* height) {  // 188
  return NotBuilt("get_AFRoi");
}
HRESULT BRISOMATCAM_CALL BaseImpl::query_Feature(const char* name, int* value) {  // 189
  return NotBuilt("query_Feature");
}
HRESULT BRISOMATCAM_CALL BaseImpl::ReadPtr(const char* key, void* value, int argument) {  // 190
  return NotBuilt("ReadPtr");
}
HRESULT BRISOMATCAM_CALL BaseImpl::WritePtr(const char* key, const void* data, int value) {  // 191
  return NotBuilt("WritePtr");
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_Cfg(const char* name, int* value) { return NotBuilt("get_Cfg"); }  // 195
HRESULT BRISOMATCAM_CALL BaseImpl::put_Cfg(const char* name, int value) { return NotBuilt("put_Cfg"); }   // 196

}  // namespace bcam
