// The parameter methods of the camera object: resolution, speed, exposure,
// gain, colour, level range, corrections, device memory and ports,
// autofocus, named values, configuration access. Each forwards to the
// parameter layer once its operation is built; until then it answers
// E_NOTIMPL.
#include "camera/object/base_impl.h"

namespace bcam {

HRESULT BRISOMATCAM_CALL BaseImpl::LevelRangeAuto() { return NotBuilt("LevelRangeAuto"); }                   // 7
HRESULT BRISOMATCAM_CALL BaseImpl::FfcOnce() { return NotBuilt("FfcOnce"); }                                 // 106
HRESULT BRISOMATCAM_CALL BaseImpl::DfcOnce() { return NotBuilt("DfcOnce"); }                                 // 110
HRESULT BRISOMATCAM_CALL BaseImpl::DfcExport(const BrisomatcamChar* path) { return NotBuilt("DfcExport"); }  // 123
HRESULT BRISOMATCAM_CALL BaseImpl::DfcImport(const BrisomatcamChar* path) { return NotBuilt("DfcImport"); }  // 124
HRESULT BRISOMATCAM_CALL BaseImpl::FfcExport(const BrisomatcamChar* path) { return NotBuilt("FfcExport"); }  // 125
HRESULT BRISOMATCAM_CALL BaseImpl::FfcImport(const BrisomatcamChar* path) { return NotBuilt("FfcImport"); }  // 126
// slot 135
HRESULT BRISOMATCAM_CALL BaseImpl::put_LevelRangeV2(unsigned short mode, const BrisomatcamRect* roi,
                                                    const unsigned short* low, const unsigned short* high) {
  return NotBuilt("put_LevelRangeV2");
}
// slot 136
HRESULT BRISOMATCAM_CALL BaseImpl::get_LevelRangeV2(unsigned short* mode, BrisomatcamRect* roi, unsigned short* low,
                                                    unsigned short* high) {
  return NotBuilt("get_LevelRangeV2");
}
HRESULT BRISOMATCAM_CALL BaseImpl::FpncOnce() { return NotBuilt("FpncOnce"); }                                 // 148
HRESULT BRISOMATCAM_CALL BaseImpl::FpncExport(const BrisomatcamChar* path) { return NotBuilt("FpncExport"); }  // 151
HRESULT BRISOMATCAM_CALL BaseImpl::FpncImport(const BrisomatcamChar* path) { return NotBuilt("FpncImport"); }  // 152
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

}  // namespace bcam
