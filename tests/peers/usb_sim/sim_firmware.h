// SimFirmware: a model of the USB camera's firmware, seen from the device.
//
// It answers vendor control requests by code, learns the session value from
// the readiness check and unscrambles command words with the key it derives
// itself (its own arithmetic over the shared constants; it never calls the
// SDK's helpers), answers the device checks, keeps a decoded command trace,
// holds register files, an EEPROM and a data area, and streams frames on its
// bulk-in endpoint whose every block is stamped with frame number and block
// index (see SimStampByte), or, behind a sensor with a scene, the frames the
// sensor draws.
//
// Device side of the transport seam:
//   Control(setup, data) -> SimXfer       one control transfer
//   BulkIn(endpoint, buffer, length)      the next block of the frame pipe
//   ResetPipe(), AbortPipe()              pipe state changes
// Faults are injected per frame block (SimBulkFault) or as switches (gone,
// never ready, other constants).
//
// Thread-safe: one mutex guards everything.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "usb/transport/transport.h"
#include "peers/usb_sim/sim_c2630.h"
#include "peers/usb_sim/sim_family_b.h"
#include "peers/usb_sim/sim_io_block.h"
#include "peers/usb_sim/sim_sensor.h"

namespace bcam::usbsim {

class SimSelfTrigger;  // sim_self_trigger.h
class SimFrameGate;    // sim_frame_gate.h

// The firmware's copy of the shared constants (a test may change them to
// model a camera with other firmware).
struct SimConstants {
  uint16_t sessionMask1, sessionMask2;
  uint8_t readyByte;
  uint16_t c2630Word0Mask, c2630Word1Mask;
  uint8_t mixPermutation[16];
  uint8_t mixMask[2][16];
  uint8_t mixSalt[2];
  uint8_t mixStep;
  uint8_t c2630KeySeed[17];
  uint8_t challengeCodes[32];
  uint8_t c2630ReservedChallengeCodes[4];
  uint8_t answerCodes[32];
  uint8_t reservedAnswerCode;
  static SimConstants Shared();  // the values of usb/transport/protocol_constants.h
};

struct SimConfig {
  uint16_t vendorId = 0x0547;
  uint16_t productId = 0x1234;
  uint16_t bcdDevice = 0x0100;
  bool c2630 = false;            // C2630 readiness words and answer routine
  uint32_t notReadyAnswers = 0;  // readiness requests answered "not ready" first
  bool neverReady = false;
  uint32_t eepromSize = 0x10000;
  uint32_t dataAreaSize = 0x100000;
};

struct SimXfer {
  UsbIoStatus status = UsbIoStatus::Ok;
  uint32_t length = 0;
};

// One control request as received (data: the OUT bytes).
struct SimRequest {
  bool in;
  uint8_t request;
  uint16_t value;
  uint16_t index;
  uint16_t length;
  std::vector<uint8_t> data;
};

// One decoded command word (requests 0x0B and 0x0D).
struct SimCommand {
  uint8_t request;
  bool in;  // sent IN with a status byte (older command set)
  uint8_t code;
  uint8_t sub;
  uint16_t value;
  bool operator==(const SimCommand&) const = default;
};

enum class SimFaultKind {
  RefuseBlock,  // a zero-length block in place of the block, then a new frame
  ShortBlock,   // the block one byte short, then a new frame
  Stall,        // the endpoint stalls; after a pipe reset a new frame starts
  Gone,         // the device disappears
  NoPacket,     // nothing is sent until the pipe is reset; then a new frame
};

struct SimBulkFault {
  SimFaultKind kind;
  uint32_t frame;  // device frame number
  uint32_t block;  // block index within that frame
};

struct SimBulk {
  enum Kind { Data, Hold, Stall, Gone } kind;
  uint32_t length;
};

// Byte `offset` of block `block` of frame `frame`: bytes 0-3 the frame
// number, 4-7 the block index (little-endian), then a pattern of both.
uint8_t SimStampByte(uint32_t frame, uint32_t block, uint32_t offset);
// The frame `frame` as the host must receive it.
std::vector<uint8_t> SimExpectedFrame(uint32_t frame, uint32_t frameSize, uint32_t blockSize);

class SimFirmware {
 public:
  explicit SimFirmware(const SimConfig& config = {}, const SimConstants& constants = SimConstants::Shared());

  // ---- Device side of the seam ----
  SimXfer Control(const UsbSetup& setup, uint8_t* data);
  SimBulk BulkIn(uint8_t endpoint, uint8_t* buffer, uint32_t length);
  void ResetPipe();  // a new frame starts with its block 0
  bool Gone() const;
  UsbDeviceInfo Info() const;

  // ---- Test controls ----
  // Streams frames of frameSize bytes in blocks of blockSize (the last one
  // the remainder, or a zero-length block after an exact multiple).
  void StartStream(uint32_t frameSize, uint32_t blockSize, uint32_t firstFrame = 0);
  void StopStream();
  void SetTriggerMode(bool on);  // on: one frame per Trigger()
  void Trigger(uint32_t frames = 1);
  void AddFault(const SimBulkFault& fault);
  void SetGone(bool gone);
  // Puts a sensor behind the firmware: writes of `writeRequest` (decoded)
  // and 3-byte reads of `readRequest` go to it, and from then on the sensor
  // decides at each frame start whether frames flow and how large they are.
  void AttachSensor(std::shared_ptr<SimSensor> sensor, uint8_t writeRequest = 0x0B, uint8_t readRequest = 0x0A);
  bool HasSensor() const;  // a family-A sensor or a family-B bridge
  // Puts a family-B bridge and sensor behind the firmware: command words
  // (0x0b), sensor writes (0x26), register reads (0x0a), bulk data (0xda,
  // 0x22) and the frames go to it.
  void AttachFamilyB(std::shared_ptr<SimFamilyB> bridge);
  // Puts a C2630 bridge and its sensor behind the firmware: it sees the
  // control requests before the firmware's own (the device checks stay the
  // firmware's), decides whether frames flow and draws them; a frame whose
  // last block is short of a multiple of 16 KiB ends with a further
  // zero-length block, as the bridge frames it.
  void AttachC2630(std::shared_ptr<SimC2630> bridge);
  // Puts a frame-gate bridge and its sensor behind the firmware: it sees the
  // control requests before the firmware's own, decides whether frames flow
  // and draws them.
  void AttachFrameGate(std::shared_ptr<SimFrameGate> gate);
  // Puts a further device part behind the firmware (the SPI bridge, the
  // update requests): it sees every control request first and answers it
  // when it returns true. Called under the firmware's lock.
  using Extension = std::function<bool(const UsbSetup& setup, uint8_t* data, SimXfer& answer)>;
  void AddExtension(Extension extension);
  // Puts the I/O block behind the firmware (sim_io_block.h): its command
  // words, its UART register and the version requests go to it first.
  void AttachIoBlock(std::shared_ptr<SimIoBlock> io);
  // Puts bytes behind the pixels of every frame a sensor sends: the
  // function gets the device frame number at the frame's start (under the
  // firmware's lock) and answers the bytes (none: the frame has no trailer).
  using FrameTrailer = std::function<std::vector<uint8_t>(uint32_t frame)>;
  void SetFrameTrailer(FrameTrailer trailer);
  // Puts the self trigger behind the firmware (sim_self_trigger.h): it takes
  // its record request, and while it is on every frame of the family-A
  // sensor passes it before going out.
  void AttachSelfTrigger(std::shared_ptr<SimSelfTrigger> selfTrigger);
  // Puts a register part behind the firmware (a lens port): it sees the
  // decoded command words and the 16-bit register reads before the sensor
  // and the bridges. Each function answers whether the word or register is
  // the part's, and sets `ok` false when the part failed it (the request
  // then stalls). Called under the firmware's lock.
  struct RegisterPart {
    std::function<bool(uint16_t word, uint16_t value, bool& ok)> command;  // words of `request`
    std::function<bool(uint16_t reg, uint16_t& value, bool& ok)> read;
    uint8_t request = 0x0B;  // the scrambled request of the part's command words
  };
  void AddRegisterPart(RegisterPart part);
  // Puts a second bulk-in pipe beside the frame pipe (an event pipe): reads
  // of `endpoint` take the bytes `source` copies (0: nothing yet, the read
  // waits), every other endpoint reads the frames. Called under the
  // firmware's lock.
  using PipeSource = std::function<uint32_t(uint8_t* buffer, uint32_t length)>;
  void SetEventPipe(uint8_t endpoint, PipeSource source);

  // ---- What the firmware saw ----
  std::vector<SimRequest> Requests() const;
  std::vector<SimCommand> Commands() const;
  void ClearTrace();
  uint16_t Session() const;
  std::map<uint16_t, uint16_t>& Registers() { return registers_; }  // ReadReg (0x0A)
  std::map<uint16_t, uint16_t>& FpgaRegisters() { return fpga_; }   // 0x0C
  uint8_t fpgaStatus = 8;
  std::vector<uint8_t>& Eeprom() { return eeprom_; }
  std::vector<uint8_t>& DataArea() { return dataArea_; }
  std::vector<uint16_t> BulkWords(uint8_t request) const;  // words of every 0xDA / 0x22 transfer
  uint32_t CurrentFrame() const;

 private:
  uint16_t Key() const;
  void MixPlain(const uint8_t* in, uint8_t* out) const;
  void Mix2630(const uint8_t* in, uint8_t* out) const;
  bool IsChallengeCode(uint8_t code) const;
  bool IsAnswerCode(uint8_t code) const;
  void NextFrame();
  // The next n bytes of the current block: the sensor's pixels or the stamp.
  void CopyBlock(uint8_t* buffer, uint32_t n) const;
  // The I/O block's share of a control request (answer in ioAnswer_).
  template <class Answer>
  bool OnIoBlock(const UsbSetup& setup, uint8_t* data, bool in, Answer& answer);
  // At a frame's start with the self trigger attached: senses frames until
  // one may go out (false: none within a bound; the pipe holds).
  bool SelfTriggerLetsOut();

  mutable std::mutex mutex_;
  SimConfig config_;
  SimConstants k_;
  bool gone_ = false;
  uint16_t session_ = 0;
  uint32_t readinessAsks_ = 0;
  uint8_t challenge_[16] = {};
  std::vector<SimRequest> requests_;
  std::vector<SimCommand> commands_;
  std::map<uint16_t, uint16_t> registers_;
  std::map<uint16_t, uint16_t> fpga_;
  std::vector<uint8_t> eeprom_;
  std::vector<uint8_t> dataArea_;
  // Stream.
  bool streaming_ = false;
  bool triggerMode_ = false;
  uint32_t triggers_ = 0;
  bool hold_ = false;
  bool stalled_ = false;
  uint32_t frameSize_ = 0;
  uint32_t blockSize_ = 0;
  uint32_t frame_ = 0;
  uint32_t block_ = 0;
  std::vector<uint8_t> pixels_;  // the current frame as the sensor drew it
  uint32_t imageSize_ = 0;       // the sensor's bytes of the current frame (without its trailer)
  FrameTrailer trailerSource_;
  std::vector<uint8_t> trailer_;  // the current frame's trailer
  bool drawn_ = false;
  std::deque<SimBulkFault> faults_;
  std::shared_ptr<SimSensor> sensor_;
  std::vector<Extension> extensions_;
  uint8_t sensorWrite_ = 0x0B;
  uint8_t sensorRead_ = 0x0A;
  std::shared_ptr<SimFamilyB> familyB_;
  std::shared_ptr<SimC2630> c2630_;
  std::shared_ptr<SimFrameGate> gate_;
  std::shared_ptr<SimIoBlock> io_;
  SimXfer ioAnswer_;
  std::shared_ptr<SimSelfTrigger> selfTrigger_;
  // Register parts and the event pipe.
  std::vector<RegisterPart> registerParts_;
  uint8_t eventEndpoint_ = 0;
  PipeSource eventPipe_;
};

}  // namespace bcam::usbsim
