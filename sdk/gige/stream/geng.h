// GEng: what every GigE stream engine shares. The sizes fixed from the
// camera description at construction, the start packet, the socket the
// acknowledgements and resend requests leave from, the engine options of
// `put`, the "gvsplost" query and the fatal latch.
//
// Acknowledgements and resend requests go unicast to the camera's stream
// port when the camera is on the adapter's subnet (as control commands
// do), by broadcast otherwise.
//
// Threads: options, queries and statistics come from application threads
// while the receive thread(s) read the same values; every such value is an
// atomic, read at the loop's next pass.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "gige/stream/engine.h"
#include "gige/net/net.h"
#include "gige/net/settings.h"
#include "gige/stream/sizes.h"

namespace bcam {

// A source of uniform 32-bit values (the simulated loss and blockage).
using GigeRandom = std::function<uint32_t()>;

// What an engine takes from its camera's connection when the stream starts.
struct GigeStreamSetup {
  std::string sid;          // for log lines
  std::string ip;           // the camera's dotted address
  GigeEndpoint camera;      // the camera's address and stream port
  GigeAdapterInfo adapter;  // address, subnet and link speed of the adapter reaching it
  uint8_t session = 0;
  GigeMac cameraMac{};      // the source of its frames
  uint8_t hsizemode = 0;    // of the camera description
  int hsize = 16;           // header bytes of a data datagram (16, or 18 with 2 leading bytes)
  int dsize = 1408;         // payload bytes of a full data packet
  uint32_t extrabytes = 0;  // the camera's frame trailer
  uint64_t flags = 0;       // the model flag word
  uint32_t flags2 = 0;
  uint32_t resWidth = 0;  // the resolution the frames are cut from
  uint32_t resHeight = 0;
  GigeFrameCallbacks frames;
  std::function<void(uint32_t event)> raise;  // the connection's event path
  // The simulated loss and blockage sources by index (0-3 the loss of each
  // receive socket, 4 the blockage); empty: generators seeded from the clock.
  std::function<GigeRandom(int index)> random;
  // Where acknowledgements and resend requests go instead of the
  // acknowledgement socket (an engine driven without a network); empty: the
  // socket.
  std::function<void(const uint8_t* data, size_t length)> toCamera;
};

// The setup of `cam` for a stream at `args`; false (logged) when the
// resolution index is not one the camera describes.
bool GigeStreamSetupOf(GCam& cam, const GigeStartArgs& args, GigeStreamSetup& out);

class GEng : public GigeStreamEngine {
 public:
  ~GEng() override;
  // 0 after a good construction; negative: the engine failed and is to be
  // destroyed.
  HRESULT status() const { return status_; }
  const GigeStreamSizes& Sizes() const { return sizes_; }
  // The start packet as it goes out.
  const GigeDatagram& StartPacket() const { return start_; }

  void Option(uint32_t para, int32_t value) override;
  int Query(const char* name, uint32_t length, void* out) override;

 protected:
  GEng(GigeStreamSetup setup, const GigeStartArgs& args);

  // The first fatal error latches, is logged and raised as event
  // 0x80000000 | code; later ones are ignored.
  void fatal(uint32_t code);
  bool Fatal() const { return fatal_.load(std::memory_order_acquire); }
  // Sends on the acknowledgement socket (padded to 30 bytes); logged on failure.
  void SendToCamera(const GigeDatagram& d);
  // A simulated loss draw of a received datagram (nothing drawn at rate 0).
  bool LoseDatagram(const GigeRandom& draw) const { return loss_.Drop(draw); }
  GigeRandom RandomSource(int index) const;
  // Each receive thread calls this at every round: it applies a priority
  // level that `put` asked for (0 to 3) to itself; a refusal is logged.
  void ApplyPriority(int& applied) const;

  const GigeStreamSetup setup_;
  const uint32_t width_;
  const uint32_t height_;
  const uint8_t res_;
  const uint8_t pixfmt_;
  GigeStreamSizes sizes_;
  const uint32_t baskets_ = 4;
  HRESULT status_ = 0;
  std::atomic<bool> pause_{false};
  std::atomic<bool> flush_{false};
  std::atomic<uint32_t> waitPercent_;
  GigeSocket ackSock_ = kGigeNoSocket;
  GigeDatagram start_{};
  GigeLossGate loss_;

 private:
  std::atomic<int> priority_{-1};
  std::atomic<bool> fatal_{false};
};

}  // namespace bcam
