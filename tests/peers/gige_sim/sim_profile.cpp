// The stock profiles of the simulated GigE camera.
#include "peers/gige_sim/sim_profile.h"

namespace bcam::gigesim {

// Fills in the two stock cameras, a colour one built field by field and a monochrome one that
// starts as a copy of it. Whatever changes in the colour profile therefore reaches the monochrome
// one too, unless it is overridden there. The same values feed both the discovery reply and the
// frames, so trailer length, frame information and resolutions must agree with each other.
SimCameraProfile SimColourCamera() {
  SimCameraProfile p;
  p.version = 5;
  p.sid = "sim-0001";
  p.sn = "SIM0001";
  p.name = "";
  p.pdate = "20240102";
  p.mac = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x01};
  p.ipcfg = 1;
  // Sensor kind 0, ROI, RAW12, software and external trigger, RAW8.
  p.flags = SimBit(0) | SimBit(3) | SimBit(13) | SimBit(19) | SimBit(20) | SimBit(31);
  p.xpixsz = 2.9f;
  p.ypixsz = 2.9f;
  p.ioctrol = 2;
  p.bayer = 1;
  p.hsizemode = 0;
  p.defres = 0;
  p.deffmt = 0;
  p.aux1 = 300;
  p.aux2 = 256;
  p.aux3 = 420;
  // Indices 0, 4 and 8 are the diagonal, so this is the 3 x 3 identity matrix.
  for (int i = 0; i < 9; ++i) p.ccm[i] = (i % 4 == 0) ? 1.0 : 0.0;
  p.ctrlport = 59020;
  p.streamport = 59030;
  p.flashzones = {0x100000, 0x10000, 0x10000};
  p.flashblock = 0x10000;
  p.eepromsize = 0x4000;
  p.model = "SIMCAM-C1";
  p.oem = "";
  p.fwver = "1.2.3";
  p.hwver = "A1";
  p.fpgaver = "0.9";
  p.roifactor[0] = p.roifactor[1] = p.roifactor[2] = p.roifactor[3] = 2;
  p.roimin[0] = p.roimin[1] = 16;
  p.aux4 = 102;
  p.aux5 = 4000;
  p.aux6 = 8000;
  p.extrabytes = 128;
  p.aux7 = 0;
  p.tsclock = 1.0;
  p.tsTicksPerFrame = 33333;
  // Pairs of id and distance from the trailer's end. With the value sizes of FrameTrailer none
  // overlap: id 1 fills 12 down to 4, id 0 the last 4 bytes.
  p.frameinfo = {{0, 4}, {1, 12}, {6, 24}, {8, 28}, {9, 32}};
  SimResolution full;
  full.width = 640;
  full.height = 480;
  full.maxframerate = 60;
  full.hmin = {100, 120};
  full.modes = {SimMode{"LN", {150, 180}, {30, 25}}};
  full.lines = 500;
  full.linelen = 800;
  full.resaux = {10, 12};
  // Copied once full is complete, so hmin, the line values and resaux carry over; only the
  // differences follow.
  SimResolution half = full;
  half.width = 320;
  half.height = 240;
  half.num = 2;
  half.maxframerate = 120;
  half.modes.clear();
  // The formats a resolution cannot deliver: the half size has no RAW12.
  half.resfmts = {2};
  p.res = {full, half};
  p.para = {{11, 10, 1000000, 10000}, {12, 100, 1600, 100}, {15, 0, 3, 1}};
  p.auxlist1 = {4, 2, 2, 2, 2};
  p.mcuver = "m1";
  p.auxlist2 = {1, 2};
  p.auxlist3 = {100000000, 120000000};
  return p;
}

SimCameraProfile SimMonoCamera() {
  SimCameraProfile p = SimColourCamera();
  p.sid = "sim-mono";
  p.sn = "SIM0002";
  p.model = "SIMCAM-M1";
  p.mac[5] = 0x02;
  p.flags |= SimBit(4);
  p.bayer = 4;
  // Bytes 28 to 87 of the 128-byte trailer, which end before the stock entry at offset 32 begins.
  p.frameinfo.push_back({13, 100});
  // A position block: exposure start 2024-01-02 03:04:05.006007008, end one
  // second later, 12 satellites, 12 deg 30.00000' E, 45 deg 15.00000' N.
  std::vector<uint8_t> b(60, 0);
  // Date digits take one byte each, then come hour, minute and second, then three 16-bit
  // little-endian parts: 6, 0 is 6 ms.
  const uint8_t start[15] = {2, 4, 0, 1, 0, 2, 3, 4, 5, 6, 0, 7, 0, 8, 0};
  for (int i = 0; i < 15; ++i) b[i] = start[i];
  for (int i = 0; i < 15; ++i) b[15 + i] = start[i];
  // Index 8 of a time is its second, so the end reads 03:04:06.
  b[15 + 8] = 6;
  b[30] = 1;
  b[31] = 2;
  // Three digits of degrees, two of minutes, five of decimals: 012 and 30.00000. The latitude from
  // b[43] has only two degree digits.
  const uint8_t lon[10] = {0, 1, 2, 3, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 10; ++i) b[32 + i] = lon[i];
  b[42] = 'E';
  b[43] = 4;
  b[44] = 5;
  b[45] = 1;
  b[46] = 5;
  b[52] = 'N';
  b[53] = 1;
  b[54] = 0;
  b[55] = 0;
  b[56] = 1;
  b[57] = 2;
  b[58] = 0;
  b[59] = 3;
  p.positionBlock = b;
  return p;
}

}  // namespace bcam::gigesim
